// Angles between lines.

#include <algorithm>
#include <cmath>

#include "numerics/lsfit.h"

extern "C" {

double LSFIT_ask_acute_angle_of_lines_3d(const double d1[3], const double d2[3], double tol) {
  const double l1 = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
  const double l2 = std::sqrt(d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2]);
  // A zero-length direction reports 0, the same as parallel lines.
  if (!(l1 > 1e-300 && l2 > 1e-300)) return 0.0;
  // Dropping the sign makes directions 120 degrees apart give 60.
  const double c = std::fabs(d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2]) / (l1 * l2);
  // Rounding can push c above 1, outside the domain of acos; tol is in degrees.
  const double angle = std::acos(std::min(c, 1.0)) * 57.29577951308232;
  return angle <= tol ? 0.0 : angle;
}

}  // extern "C"
