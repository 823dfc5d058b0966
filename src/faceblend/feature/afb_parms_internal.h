#pragma once
// What the face blend's feature modules share.

#include "featurebase/feature_record.h"
#include "foundry/containers.h"
#include "foundry/om.h"
#include "foundry/referenced.h"
#include "vorn/ModlFeature/AFBParms.h"

namespace Vorn::ModlFeature::afb {

// Codes of the feature methods.
constexpr int kNoRecord = 670314;
constexpr int kSameCollectors = 671034;
constexpr int kNoWallBody = 674536;

// Whether the set holds the tag (the object's tag).
inline bool InSet(const OM::Set* set, tag_t tag) { return tag && set && OM_is_member_of_set(set, tag); }
inline bool InSet(const OM::Set* set, const OM::Object* object) {
  return object && InSet(set, OM_ask_object_tag(object));
}

// The record's parameters when they are a face blend's, else null.
inline AFBParms* ParmsOf(FEATURE_RECORD* record) {
  return record ? OM::ObjectAs<AFBParms>(FREC_ask_parms(record)) : nullptr;
}

}  // namespace Vorn::ModlFeature::afb
