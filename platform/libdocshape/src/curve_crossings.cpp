// Crossings of network curves: the nearest sample pair refined by Newton
// steps on the squared distance, within both parameter ranges.

#include "docshape/curve_crossings.h"

#include <algorithm>
#include <cmath>

#include "numerics/vec3.h"

namespace {

constexpr int kSamples = 64;
constexpr int kSteps = 40;

struct Range {
  double a, b;
};

bool RangeOf(const OZ_CURVE_struct_s* c, Range* r) {
  double limits[2];
  if (!c || evcrvp(c, limits) != 0 || !(limits[1] >= limits[0])) return false;
  *r = {limits[0], limits[1]};
  return true;
}

// Parameters of the nearest points of the two curves.
bool Nearest(const OZ_CURVE_struct_s* c1, const OZ_CURVE_struct_s* c2, double* s, double* t) {
  using namespace Vorn::Math;
  Range r1, r2;
  if (!RangeOf(c1, &r1) || !RangeOf(c2, &r2)) return false;
  double p1[kSamples + 1][3], p2[kSamples + 1][3];
  for (int i = 0; i <= kSamples; ++i) {
    if (evcrve(c1, 0, r1.a + (r1.b - r1.a) * i / kSamples, p1[i]) != 0) return false;
    if (evcrve(c2, 0, r2.a + (r2.b - r2.a) * i / kSamples, p2[i]) != 0) return false;
  }
  double best = -1.0;
  for (int i = 0; i <= kSamples; ++i)
    for (int j = 0; j <= kSamples; ++j) {
      const double d = distance2(p1[i], p2[j]);
      if (best < 0 || d < best) {
        best = d;
        *s = r1.a + (r1.b - r1.a) * i / kSamples;
        *t = r2.a + (r2.b - r2.a) * j / kSamples;
      }
    }
  for (int k = 0; k < kSteps; ++k) {
    double e1[9], e2[9];
    if (evcrve(c1, 2, *s, e1) != 0 || evcrve(c2, 2, *t, e2) != 0) return false;
    double d[3];
    difference(e1, e2, d);
    const double g1 = dot(d, e1 + 3), g2 = -dot(d, e2 + 3);
    const double h11 = dot(e1 + 3, e1 + 3) + dot(d, e1 + 6), h22 = dot(e2 + 3, e2 + 3) - dot(d, e2 + 6);
    const double h12 = -dot(e1 + 3, e2 + 3);
    const double det = h11 * h22 - h12 * h12;
    if (!(std::fabs(det) > 1e-300)) break;
    const double ds = -(h22 * g1 - h12 * g2) / det, dt = -(h11 * g2 - h12 * g1) / det;
    *s = std::clamp(*s + ds, r1.a, r1.b);
    *t = std::clamp(*t + dt, r2.a, r2.b);
    if (std::fabs(ds) <= 1e-14 * (1 + std::fabs(*s)) && std::fabs(dt) <= 1e-14 * (1 + std::fabs(*t))) break;
  }
  return true;
}

}  // namespace

extern "C" int k43254(int n_u, OZ_CURVE_struct_s* const* u_curves, int n_v, OZ_CURVE_struct_s* const* v_curves,
                      double position, double tolerance, double* u_params, double* v_params, double* points) {
  if (n_u < 1 || n_v < 1 || !u_curves || !v_curves || !u_params || !v_params || !points) return 1;
  int code = 0;
  for (int i = 0; i < n_u; ++i)
    for (int j = 0; j < n_v; ++j) {
      double s = 0.0, t = 0.0, a[3], b[3];
      if (!Nearest(u_curves[i], v_curves[j], &s, &t)) return 1;
      if (evcrve(u_curves[i], 0, s, a) != 0 || evcrve(v_curves[j], 0, t, b) != 0) return 1;
      u_params[i * n_v + j] = s;
      v_params[j * n_u + i] = t;
      double* p = points + 4 * (i * n_v + j);
      for (int c = 0; c < 3; ++c) p[c] = (1.0 - position) * a[c] + position * b[c];
      p[3] = Vorn::Math::distance(a, b);
      if (p[3] > tolerance) code = 2;
    }
  return code;
}
