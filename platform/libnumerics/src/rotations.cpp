// Rotations about a direction and moves of points.

#include "numerics/layouts.h"
#include "numerics/mtx3.h"

extern "C" {

void h923(const double axis[3], double angle, double out[9]) { MTX3_rot_about_axis(angle, axis, out); }

void h956(const double point[3], const double transform[16], double out[3]) {
  const double p[3] = {point[0], point[1], point[2]};
  Vorn::Math::Placement::of(transform).apply_point(p, out);
}

}  // extern "C"
