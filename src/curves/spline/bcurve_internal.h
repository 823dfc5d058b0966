#pragma once
// The general parameters of a smart spline.

#include "shapes/bcurve_general.h"

namespace spline_parms {

// Null when the spline has none (exact: of that class only, no subclass).
inline Vorn::BCURVE_general_parms* general_of(tag_t spline, bool exact = false) {
  OM_object_t* p = spline ? SO_ask_parms(spline) : nullptr;
  if (!p) return nullptr;
  const bool ok = exact ? p->GetClassId() == Vorn::BCURVE_general_parmsClassId
                        : OM_is_subclass(p->GetClassId(), Vorn::BCURVE_general_parmsClassId);
  return ok ? static_cast<Vorn::BCURVE_general_parms*>(p) : nullptr;
}

}  // namespace spline_parms
