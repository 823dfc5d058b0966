// Shape parameters of a bridge from its ends, and surface sections along a
// direction.

#include "surfaces/stybld_end_data.h"

#include <cmath>
#include <cstring>

#include "foundry/types.h"
#include "numerics/dgeom_section.h"
#include "numerics/vec3.h"

namespace {

// Serves both as the shortest vector length accepted for unitizing and as the smallest usable
// determinant in the curvature solve.
constexpr double kDegenerate = 1e-10;

}  // namespace

extern "C" {

void STYBLD_end_point_shape_params_ext(double* start, double* end, int order, double* out, double* out2) {
  using namespace Vorn::Math;
  // These defaults stand whenever the order is below 1, the ends coincide or both end vectors
  // vanish.
  out[0] = out[1] = 0.5;
  if (out2) out2[0] = out2[1] = 1.0;
  if (order < 1) return;
  const double chord = distance(start, end);
  // The negated comparison also turns away a NaN chord.
  if (!(chord > 1e-12)) return;
  const double a = length(start + 3) / chord, b = length(end + 3) / chord;
  if (!(a + b > 1e-12)) return;
  // Each end holds a point followed by a vector, whose length is measured against the chord.
  // Ratios a = 3 and b = 1 give 1.0 and 0.75; a = b = 1 gives the defaults 0.5 and 0.5.
  out[0] = (a + b) / 4.0;
  out[1] = a / (a + b);
  if (out2) {
    out2[0] = a;
    out2[1] = b;
  }
}

int STYBLD_surf_direction_derivs(double* const surface_data, double* const normal, double* const direction, int order,
                                 double* const out) {
  using namespace Vorn::Math;
  const int k = order < 0 ? 0 : order > 3 ? 3 : order;
  std::memset(out, 0, sizeof(double) * 3 * (k + 1));
  copy(surface_data, out);
  if (k == 0) return 0;
  Vector3 n{normal[0], normal[1], normal[2]}, d{direction[0], direction[1], direction[2]};
  if (!unit(n, kDegenerate, &n)) return -2;
  // The section plane holds the normal and the direction.
  Vector3 m = cross(n, d);
  // A direction parallel to the normal spans no section plane, so the cross product vanishes and
  // -2 is returned with just the point filled in.
  if (!unit(m, kDegenerate, &m)) return -2;
  return DGEOM_compute_sectional_geometric_deriv(surface_data, xyz(d), xyz(m), k, out);
}

int STYBLD_normal_curvature(const STYBLD_wall_point_s* wall, const double* normal, const double* direction,
                            double* kappa) {
  using Vorn::Math::dot;
  const double* pa = wall->derivs;
  const double* pb = wall->derivs + 3;
  const double e = dot(pa, pa), f = dot(pa, pb), g = dot(pb, pb);
  const double gram = e * g - f * f;
  if (std::fabs(gram) < kDegenerate) return -2;
  const double ra = dot(pa, direction), rb = dot(pb, direction);
  // Solves direction = a * pa + b * pb by least squares. With pa = (2, 0, 0), pb = (0, 1, 0) and
  // direction (1, 0, 0), gram is 4, a is 0.5 and b is 0. Nothing is normalized here: doubling the
  // direction makes kappa four times as large, so unit vectors are expected.
  const double a = (ra * g - rb * f) / gram, b = (rb * e - ra * f) / gram;
  *kappa = a * a * dot(normal, wall->derivs + 6) + 2.0 * a * b * dot(normal, wall->derivs + 9) +
           b * b * dot(normal, wall->derivs + 12);
  return 0;
}

}  // extern "C"
