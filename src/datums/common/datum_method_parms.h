#pragma once
// The method parameters of a relative datum: the parameter object of its
// positioning transform, or the one the datum keeps itself before a
// transform is made.

#include "datums/common/datum_class_test.h"
#include "foundry/om.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/TRANSFORM.h"

namespace datum_detail {

using datum_class::is_kind_of;

inline OM_object_t* transform_parms(OM_object_t* transform) {
  return is_kind_of(transform, Vorn::TRANSFORM::ThisClassId) ? static_cast<Vorn::TRANSFORM*>(transform)->parms : nullptr;
}

// Axis and plane parameters only; null for every other class.
inline OM_object_t* method_parms(OM_object_t* parms) {
  if (is_kind_of(parms, Vorn::DATUM_AXIS_PARMS::ThisClassId)) {
    auto* axis = static_cast<Vorn::DATUM_AXIS_PARMS*>(parms);
    OM_object_t* method = transform_parms(axis->transform_tag);
    return method ? method : axis->datum_axis_parms;
  }
  if (is_kind_of(parms, Vorn::DATUM_PLANE_PARMS::ThisClassId)) {
    auto* plane = static_cast<Vorn::DATUM_PLANE_PARMS*>(parms);
    OM_object_t* method = transform_parms(plane->transform_tag);
    return method ? method : plane->datum_plane_parms;
  }
  return nullptr;
}

}  // namespace datum_detail
