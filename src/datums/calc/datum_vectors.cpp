// Vector helpers of the datum calculations.

#include "datums/datum_vectors.h"

#include <cmath>

#include "datums/common/datum_tolerances.h"
#include "numerics/vec3.h"
#include "numerics/vec.h"

namespace {

using Vorn::Math::dot;

using datum_tolerance::unit_tol;
using datum_tolerance::angle_tol;

// |a.b| after unitising both in place.
double abs_unit_dot(double a[3], double b[3]) {
  VEC3_unitize(a, unit_tol, nullptr, a);
  VEC3_unitize(b, unit_tol, nullptr, b);
  return std::fabs(dot(a, b));
}

}  // namespace

extern "C" {

void project_point_on_line(const double base[3], const double unit_direction[3], const double point[3],
                           double out[3]) {
  const double v[3] = {point[0] - base[0], point[1] - base[1], point[2] - base[2]};
  // The direction must be of unit length, as t is not divided by its squared length. Base (1,0,0),
  // direction (0,1,0) and point (4,5,6) give t = 5 and out (1,5,0).
  const double t = dot(v, unit_direction);
  for (int i = 0; i < 3; ++i) out[i] = base[i] + t * unit_direction[i];
}

void project_vector_onto_plane(const double v[3], const double n[3], double out[3]) {
  // n must be a unit vector, but its sign cancels out.
  const double t = dot(n, v);
  for (int i = 0; i < 3; ++i) out[i] = v[i] - t * n[i];
}

// Opposite vectors also count as parallel. The cosine is flat near 1, so 1e-7 admits about 4.5e-4
// radians here, but only 1e-7 radians in the perpendicular test.
int are_parallel_normals(double a[3], double b[3]) { return std::fabs(abs_unit_dot(a, b) - 1.0) <= angle_tol ? 1 : 0; }

int are_perpendicular_normals(double a[3], double b[3]) { return abs_unit_dot(a, b) <= angle_tol ? 1 : 0; }

}  // extern "C"
