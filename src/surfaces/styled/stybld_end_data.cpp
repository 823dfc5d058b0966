// Shape parameters of a bridge from its ends, and surface sections along a
// direction.

#include "surfaces/stybld_end_data.h"

#include <cstring>

#include "foundry/types.h"
#include "numerics/dgeom.h"
#include "numerics/vec3.h"

namespace {

constexpr double kDegenerate = 1e-10;

}  // namespace

extern "C" {

void STYBLD_end_point_shape_params_ext(double* start, double* end, int order, double* out, double* out2) {
  using namespace Vorn::Math;
  out[0] = out[1] = 0.5;
  if (out2) out2[0] = out2[1] = 1.0;
  if (order < 1) return;
  const double chord = distance(start, end);
  if (!(chord > 1e-12)) return;
  const double a = length(start + 3) / chord, b = length(end + 3) / chord;
  if (!(a + b > 1e-12)) return;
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
  if (!unit(m, kDegenerate, &m)) return -2;
  Vector3 t = cross(m, n);
  if (dot(t, d) < 0) t = -t;
  copy(xyz(t), out + 3);
  if (k == 1) return 0;
  double ders[30] = {};
  std::memcpy(ders, surface_data, sizeof(double) * (k >= 3 ? 30 : 18));
  const Vorn::ModlMath::DG3SrfPnt point(ders);
  Vector3 curvature{0, 0, 0};
  if (!point.GetSectNormalCurvatureVectorWithPlaneNormal(&curvature, m)) return -2;
  copy(xyz(curvature), out + 6);
  if (k == 2) return 0;
  Vector3 rate{0, 0, 0};
  if (!point.GetSectCurvatureRateVector(&rate, m, d)) return -2;
  copy(xyz(rate), out + 9);
  return 0;
}

}  // extern "C"
