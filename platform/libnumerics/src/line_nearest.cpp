// The point of one line nearest to another line.

#include "numerics/line_nearest.h"

#include <cmath>

#include "numerics/vec3.h"

extern "C" int h632(const double a[3], const double d[3], const double b[3], const double v[3], double x[3]) {
  namespace M = Vorn::Math;
  if (!a || !d || !b || !v || !x) return 1;
  const double dd = M::dot(d, d), vv = M::dot(v, v), dv = M::dot(d, v);
  if (!(dd > 0.0) || !(vv > 0.0) || !std::isfinite(dd) || !std::isfinite(vv)) return 1;
  const double det = dd * vv - dv * dv;
  if (!(det > 1e-24 * dd * vv)) return 1;
  double w[3];
  M::difference(a, b, w);
  const double dw = M::dot(d, w), vw = M::dot(v, w);
  // a + s d nearest to b + t v: (w + s d - t v) orthogonal to d and v.
  const double s = (dv * vw - vv * dw) / det;
  const double t = (dd * vw - dv * dw) / det;
  double p[3], q[3];
  for (int i = 0; i < 3; ++i) {
    p[i] = a[i] + s * d[i];
    q[i] = b[i] + t * v[i];
  }
  M::copy(p, x);
  double gap[3];
  M::difference(p, q, gap);
  const double scale = std::fmax(1.0, std::sqrt(std::fmax(M::dot(p, p), M::dot(q, q))));
  return std::sqrt(M::dot(gap, gap)) <= 1e-9 * scale ? H632_crossing : H632_skew;
}
