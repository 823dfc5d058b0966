// Two points, one on each of two curves, the chord apart near a centre.

#include <algorithm>
#include <cmath>

#include "afb_washout_internal.h"
#include "numerics/vec3.h"
#include "splinework/curve_searches.h"
#include "splinework/vx_curves.h"
#include "splinework/vx_wrappers.h"

namespace Vorn::ModlMath::afb_washout {

std::unique_ptr<AbsCurve> LocalCurve(int curve) {
  int kind = 0;
  if (curve != 0 && VX_ENTITY_ask_class(curve, &kind) == 0 && (kind == VX_CLASS_bcurve || kind == VX_CLASS_line))
    if (BSplineCurve* spline = BSplineCurveFactory::Create(curve)) return std::unique_ptr<AbsCurve>(spline);
  return std::make_unique<VxCurve>(curve);
}

// Points on the two curves near the centre and the chord apart: the
// points at one distance r from the centre (each curve's first crossing of
// the sphere of radius r from its end nearer the centre), r found by
// bisection on the chord between them.
bool ChordPoints(const int curves[2], const Math::Point3& centre, double chord, double tolerance,
                 Math::Point3 points[2]) {
  const double c[3] = {centre.x, centre.y, centre.z};
  const std::unique_ptr<AbsCurve> local[2] = {LocalCurve(curves[0]), LocalCurve(curves[1])};
  const AbsCurve* wrapped[2] = {local[0].get(), local[1].get()};
  double near[2] = {0, 0}, reach = 1e300;
  for (int k = 0; k < 2; ++k) {
    double a = 0, b = 0;
    wrapped[k]->GetInterval(a, b);
    std::vector<std::vector<double>> pa, pb;
    if (!wrapped[k]->evaluate(0, a, 0, pa) || !wrapped[k]->evaluate(0, b, 0, pb)) return false;
    const double da = Math::distance(pa[0].data(), c), db = Math::distance(pb[0].data(), c);
    near[k] = da <= db ? a : b;
    reach = std::min(reach, std::max(da, db));
  }
  auto at = [&](double r, Math::Point3 out[2]) {
    for (int k = 0; k < 2; ++k) {
      double a = 0, b = 0, t = 0;
      wrapped[k]->GetInterval(a, b);
      // The crossing from the near end: on a reversed copy of the range
      // when the near end is the high one.
      bool found = false;
      if (near[k] == a) {
        found = ChordLengthFinder(wrapped[k]).CircleIntersection(c, r, a, t);
      } else {
        const int n = 64;
        for (int i = 1; i <= n && !found; ++i) {
          const double s = b - (b - a) * i / n;
          std::vector<std::vector<double>> p;
          if (wrapped[k]->evaluate(0, s, 0, p) && Math::distance(p[0].data(), c) >= r) {
            found = ChordLengthFinder(wrapped[k]).CircleIntersection(c, r, std::max(a, s - (b - a) / n), t);
            if (!found) t = s, found = true;
          }
        }
      }
      std::vector<std::vector<double>> p;
      if (!found || !wrapped[k]->evaluate(0, t, 0, p)) return false;
      out[k] = {p[0][0], p[0][1], p[0][2]};
    }
    return true;
  };
  double lo = 0, hi = reach;
  Math::Point3 best[2];
  if (!at(hi, best) || Math::distance(best[0], best[1]) < chord - tolerance) return false;
  for (int i = 0; i < 80 && hi - lo > 1e-3 * tolerance; ++i) {
    const double mid = 0.5 * (lo + hi);
    Math::Point3 p[2];
    if (!at(mid, p)) return false;
    if (Math::distance(p[0], p[1]) < chord) {
      lo = mid;
    } else {
      hi = mid;
      best[0] = p[0], best[1] = p[1];
    }
  }
  if (std::fabs(Math::distance(best[0], best[1]) - chord) > tolerance) return false;
  points[0] = best[0];
  points[1] = best[1];
  return true;
}

}  // namespace Vorn::ModlMath::afb_washout
