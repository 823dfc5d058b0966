// Parameters of the trim curve feature (and of the older curve length
// feature, the same class with a curve-length kind): their names, icon,
// rule-language class and distance tolerance.

#include "foundry/memory.h"
#include "foundry/om.h"
#include "vorn/TRCRV_parms.h"

namespace Vorn {

bool TRCRV_parms::IsCurveLengthKind() const {
  switch (type) {
    case 1: case 2: case 6: case 7: case 8: case 9: return true;
    default: return false;
  }
}

char* TRCRV_parms::ask_journal_class_name() { return SM_string_copy("Features.TrimCurve"); }

void TRCRV_parms::ask_icon(const char** icon) {
  if (icon) *icon = IsCurveLengthKind() ? "arclength" : "trimcurve";
}

char* TRCRV_parms::ask_name_prefix() {
  return SM_string_copy_persistent(IsCurveLengthKind() ? "Curve Length" : "Trim Curve");
}

const char* TRCRV_parms::ask_kbe_class_name() { return "wb_curve_trim"; }

bool TRCRV_parms::ask_distance_tolerance_if_exists(double* tolerance) {
  if (!tolerance) return false;
  *tolerance = distance_tol;
  return true;
}

bool TRCRV_parms::update_distance_tolerance(double tolerance) {
  OM_set_real(this, distance_tolAttId, tolerance);
  return true;
}

}  // namespace Vorn
