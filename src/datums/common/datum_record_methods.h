#pragma once
// The positioning transform and method parameters behind a datum feature
// record, and its datum parameters' direction and algorithm version.

#include "datums/common/datum_class_test.h"
#include "featurebase/feature_record.h"
#include "foundry/om.h"
#include "vorn/DATUM_PARMS.h"
#include "vorn/TRANSFORM.h"

namespace datum_record {

// The object an attribute of the given name points to; null without an
// object or when its class has no such attribute.
inline OM_object_t* pointer_named(OM_object_t* object, const char* name) {
  if (!object) return nullptr;
  const auto id = Vorn::OM::ClassRegistrant::Name2AttributeId(OM_ask_object_class(object), name, false);
  return id.IsValid() ? OM_ask_pointer(object, id) : nullptr;
}

// The feature record that owns the parameters, null when they have no owner
// or it is not a record.
inline Vorn::FEATURE_RECORD* owning_record(const OM_object_t* parms) {
  OM_object_t* owner = parms ? OM_ask_owner(parms) : nullptr;
  return datum_class::is_kind_of(owner, Vorn::FEATURE_RECORD::ThisClassId) ? static_cast<Vorn::FEATURE_RECORD*>(owner)
                                                                           : nullptr;
}

// The transform of the record's parameters (their "transform_tag"), null when none.
inline OM_object_t* transform_of_record(Vorn::FEATURE_RECORD* record) {
  OM_object_t* transform = pointer_named(record ? FREC_ask_parms(record) : nullptr, "transform_tag");
  return datum_class::is_kind_of(transform, Vorn::TRANSFORM::ThisClassId) ? transform : nullptr;
}

// The method parameters of a transform, null when it is none.
inline OM_object_t* method_of_transform(OM_object_t* transform) {
  if (!datum_class::is_kind_of(transform, Vorn::TRANSFORM::ThisClassId)) return nullptr;
  return static_cast<Vorn::TRANSFORM*>(transform)->parms;
}

// The method parameters of the record when they are of the class, else null.
inline OM_object_t* method_of_record(Vorn::FEATURE_RECORD* record, int classId) {
  OM_object_t* method = method_of_transform(transform_of_record(record));
  return datum_class::is_kind_of(method, classId) ? method : nullptr;
}

template <class Method>
Method* method_of_record(Vorn::FEATURE_RECORD* record) {
  return static_cast<Method*>(method_of_record(record, Method::ThisClassId));
}

// dir_type and algo_version of the record's datum parameters (1 and 0 for
// anything else).
inline int dir_type_of(Vorn::FEATURE_RECORD* record) {
  OM_object_t* parms = record ? FREC_ask_parms(record) : nullptr;
  return datum_class::is_kind_of(parms, Vorn::DATUM_PARMS::ThisClassId)
             ? static_cast<Vorn::DATUM_PARMS*>(parms)->dir_type
             : 1;
}

inline int algo_version_of(Vorn::FEATURE_RECORD* record) {
  OM_object_t* parms = record ? FREC_ask_parms(record) : nullptr;
  return datum_class::is_kind_of(parms, Vorn::DATUM_PARMS::ThisClassId)
             ? static_cast<Vorn::DATUM_PARMS*>(parms)->algo_version
             : 0;
}

}  // namespace datum_record
