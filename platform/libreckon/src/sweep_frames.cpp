// Frames and guide parameters of swept sections.

#include "reckon/sweep_frames.h"

#include <algorithm>
#include <cmath>

#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "reckon/curve_sampling.h"

namespace {
// Bounds two things: the shortest axis that can still be made unit, and the smallest slope the
// Newton step may divide by.
constexpr double kTiny = 1e-12;
}

extern "C" {

int BSRF_get_a_mtx(double frame[9]) {
  if (!frame) return 1;
  Vorn::Math::Orientation m = Vorn::Math::Orientation::of(frame);
  double x[3], y[3], z[3];
  if (!Vorn::Math::unit(m.z(), kTiny, z)) return 1;
  // x less its component along z; from y x z when that leaves nothing.
  Vorn::Math::add_scaled(m.x(), -Vorn::Math::dot(m.x(), z), z, x);
  if (!Vorn::Math::unit(x, kTiny, x)) {
    double c[3];
    Vorn::Math::cross(m.y(), z, c);
    if (!Vorn::Math::unit(c, kTiny, x)) return 1;
  }
  // Both factors are unit and perpendicular, so y needs no scaling and the frame is right-handed:
  // z = (0,0,1) and x = (1,0,0) give y = (0,1,0).
  Vorn::Math::cross(z, x, y);
  Vorn::Math::copy(x, m.row(0));
  Vorn::Math::copy(y, m.row(1));
  Vorn::Math::copy(z, m.row(2));
  m.store(frame);
  return 0;
}

int BSRF_find_spine_u(const OZ_CURVE_struct_s* guide, const double* samples, int count, const double point[3],
                      double* u) {
  if (!guide || !samples || count < 1 || !point || !u) return 1;
  double limits[2];
  if (evcrvp(guide, limits) != 0) return 1;
  double t = std::clamp(em0156c(samples, count, point), limits[0], limits[1]);
  double ev[9];
  if (evcrve(guide, 0, t, ev) != 0) return 1;
  // Newton seeks a zero of (C - P) . C', which a farthest point satisfies too, so the nearest
  // parameter met so far is kept apart from the iterate.
  double best_t = t, best_d = Vorn::Math::distance(ev, point);
  for (int i = 0; i < 50; ++i) {
    if (evcrve(guide, 2, t, ev) != 0) return 1;
    double d[3];
    Vorn::Math::difference(ev, point, d);
    const double f = Vorn::Math::dot(d, ev + 3);
    const double g = Vorn::Math::dot(ev + 3, ev + 3) + Vorn::Math::dot(d, ev + 6);
    // Written negated so that a NaN slope also ends the search, with the best parameter so far as
    // the answer.
    if (!(std::fabs(g) > kTiny)) break;
    const double next = std::clamp(t - f / g, limits[0], limits[1]);
    if (evcrve(guide, 0, next, ev) != 0) return 1;
    const double dist = Vorn::Math::distance(ev, point);
    if (dist < best_d) {
      best_d = dist;
      best_t = next;
    }
    const double step = std::fabs(next - t);
    t = next;
    // Relative to the parameter range, but never tighter than 1e-13.
    if (step <= 1e-13 * std::max(1.0, limits[1] - limits[0])) break;
  }
  *u = best_t;
  return 0;
}

}  // extern "C"
