// Part utilities of the offset curves.

#include "docutil/offset_utils.h"

#include <cmath>

#include "numerics/vec.h"

extern "C" {

// Small helpers that turn a draft into an offset distance, so 45 degrees over height 10 gives 10,
// and find a normal to a tangent.
int k7543(int, double angle, double height, const double*, double* d) {
  *d = 0.0;
  const double a = angle * M_PI / 180.0;
  if (!(std::fabs(a) < 0.5 * M_PI)) return 1;
  *d = height * std::tan(a);
  return 0;
}

int k7521(const double*, const double tangent[3], double normal[3]) {
  double length = 0.0, unit[3];
  // A degenerate tangent still yields a usable normal, Z, besides the error code.
  if (VEC3_unitize(tangent, 1e-10, &length, unit) != 0) {
    normal[0] = normal[1] = 0.0;
    normal[2] = 1.0;
    return 1;
  }
  VEC3_ask_perpendicular(unit, normal);
  return 0;
}

}  // extern "C"
