#pragma once
// Shared by the intersection point and datum on path sources.

#include "datums/common/datum_class_test.h"
#include "datums/common/datum_owners.h"
#include "document/es.h"
#include "document/part.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "foundry/om.h"
#include "vorn/AI_point_parms.h"
#include "vorn/DOP_parms.h"

namespace onpath {

// A services object of one operation: deleted when the holder goes.
template <class T>
using Held = datum_owners::OwnedObject<T>;

// Whether a feature other than the record uses the datum axis through its
// edge reference.
inline bool is_referenced_elsewhere(tag_t axis, Vorn::FEATURE_RECORD* record) {
  Vorn::EDGE_REFERENCE* eref = axis ? EREF_ask_eref_of_daxis(axis) : nullptr;
  if (!eref) return false;
  int n = 0;
  Vorn::PoolArray<OM_object_t*> users;
  OM_ask_referencing_top_objects(eref, Vorn::FEATURE_RECORD::ThisClassId, &n, users.out());
  bool elsewhere = false;
  for (int i = 0; i < n && !elsewhere; ++i) elsewhere = users[i] != record;
  return elsewhere;
}

// Gives the copy of a point the point's first attribute record, when it has one.
inline void copy_attribute_record(tag_t point, tag_t copy) {
  ES_APATT_record_t record;
  if (copy && ES_count_APATTRecord(point) > 0 && ES_read_APATTRecord(point, 0, &record) == 0)
    ES_write_APATTRecord(copy, &record);
}

// The record's parameters when they are of the family; null otherwise.
inline Vorn::AI_point_parms* ai_parms(Vorn::FEATURE_RECORD* record) {
  return record ? datum_class::as_kind<Vorn::AI_point_parms>(FREC_ask_parms_of_frec(record)) : nullptr;
}
inline Vorn::DOP_parms* dop_parms(Vorn::FEATURE_RECORD* record) {
  return record ? datum_class::as_kind<Vorn::DOP_parms>(FREC_ask_parms_of_frec(record)) : nullptr;
}

// The feature record that owns a parameter object.
inline Vorn::FEATURE_RECORD* owner_record(const OM_object_t* parms) {
  return datum_class::as_kind<Vorn::FEATURE_RECORD>(OM_ask_owner(const_cast<OM_object_t*>(parms)));
}

// Among the feature records that refer to the object, the first of the
// object's part that is ours; null when none.
template <class Ours>
Vorn::FEATURE_RECORD* referencing_feature(tag_t object, Ours ours) {
  OM_object_t* o = TAG_ask_pointer_of_tag(object);
  if (!o) return nullptr;
  int n = 0;
  Vorn::PoolArray<OM_object_t*> records;
  OM_ask_referencing_top_objects(o, Vorn::FEATURE_RECORD::ThisClassId, &n, records.out());
  const tag_t part = PART_ask_part_of_object(object);
  Vorn::FEATURE_RECORD* found = nullptr;
  for (int i = 0; i < n && !found; ++i) {
    auto* record = static_cast<Vorn::FEATURE_RECORD*>(records[i]);
    if (PART_ask_part_of_object(OM_ask_object_tag(record)) == part && ours(record)) found = record;
  }
  return found;
}

}  // namespace onpath
