// Feet of points on curve records.

#include <algorithm>
#include <cmath>

#include "numerics/vec3.h"
#include "reckon/foot_search.h"

using Vorn::Math::dot;

extern "C" {

int em015a(const OZ_CURVE_struct_s* curve, const double point[3], double start, double* t, double foot[3],
           double tangent[3], int* status) {
  if (status) *status = -1;
  double lim[2];
  if (!curve || !point || !t || !status || evcrvp(curve, lim) != 0) return 1;
  const double lo = std::min(lim[0], lim[1]), hi = std::max(lim[0], lim[1]), period = hi - lo;
  const bool periodic = EVC_is_curve_periodic(curve);
  auto inside = [&](double x) {
    if (periodic && period > 0.0) return lo + std::fmod(std::fmod(x - lo, period) + period, period);
    return std::clamp(x, lo, hi);
  };
  double x = inside(start);
  double e[9];
  bool settled = false;
  for (int it = 0; it < 50; ++it) {
    if (evcrve(curve, 2, x, e) != 0) return 1;
    const double d[3] = {e[0] - point[0], e[1] - point[1], e[2] - point[2]};
    const double g = dot(d, e + 3), gp = dot(e + 3, e + 3) + dot(d, e + 6);
    // A foot is a root of g, nearest or farthest alike.
    if (g == 0.0) {
      settled = true;
      break;
    }
    if (!(std::fabs(gp) > 0.0)) break;
    const double next = inside(x - g / gp);
    const double step = std::fabs(next - x);
    x = next;
    // At an end of an open curve the foot may lie beyond it: the end is the answer.
    if (step <= 1e-14 * (1.0 + std::fabs(x)) || (!periodic && (x == lo || x == hi) && step == 0.0)) {
      settled = true;
      break;
    }
  }
  if (evcrve(curve, 1, x, e) != 0) return 1;
  *t = x;
  for (int i = 0; i < 3; ++i) {
    if (foot) foot[i] = e[i];
    if (tangent) tangent[i] = e[3 + i];
  }
  *status = settled ? 1 : -1;
  return 0;
}

int em015c(const OZ_CURVE_struct_s* curve, const double point[3], double result[7]) {
  if (!curve || !point || !result) return 1;
  double t = 0.0, e[6];
  if (EVC_ask_closest_point(curve, point, 0, &t, nullptr) != 0 || evcrve(curve, 1, t, e) != 0) return 1;
  result[0] = t;
  for (int i = 0; i < 6; ++i) result[1 + i] = e[i];
  return 0;
}

}  // extern "C"
