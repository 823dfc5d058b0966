// Smallest radius of curvature of a surface on a grid, refined.

#include "docshape/min_radius.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vxengine/vx.h"

namespace Vorn::ModlAO {

namespace {

// Searches a surface for places that curve more tightly than a given radius. RadiusAt derives the
// radius at one (u, v) from the principal curvatures, and CheckMinRadius calls it over a grid of
// 17 by 17 points and again around each point below the limit. It reports either each refined
// place or just the tightest one.
constexpr int kGrid = 16;

double Dot(const VX_VECTOR_s& a, const VX_VECTOR_s& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The smallest radius of curvature at (u, v) (infinity where flat), and the point.
bool RadiusAt(int surface, double u, double v, double* radius, Math::Point3* point) {
  VX_VECTOR_s d[9];
  VX_VECTOR_s n{};
  if (VX_SURF_eval_with_normal(surface, VX_UV_s{u, v}, 2, 2, false, d, &n) != 0) return false;
  // The derivatives lie in rows of three with u running fastest, so index 3 is the first v
  // derivative and 6 the second.
  const VX_VECTOR_s &su = d[1], &suu = d[2], &sv = d[3], &suv = d[4], &svv = d[6];
  const double E = Dot(su, su), F = Dot(su, sv), G = Dot(sv, sv);
  const double L = Dot(suu, n), M = Dot(suv, n), N = Dot(svv, n);
  const double det = E * G - F * F;
  // Where the tangents vanish or are parallel, as at a pole, there is no curvature to measure.
  if (!(det > 0)) return false;
  // K is the Gaussian and H the mean curvature, and the principal ones are H ± root. A sphere of
  // radius 5 has K = 0.04 and |H| = 0.2, so root is 0 and the radius 5.
  const double K = (L * N - M * M) / det, H = (E * N - 2 * F * M + G * L) / (2 * det);
  // Rounding can push H * H - K just below 0 where both curvatures are equal.
  const double root = std::sqrt(std::max(0.0, H * H - K));
  const double k = std::max(std::fabs(H + root), std::fabs(H - root));
  *radius = k > 1e-12 ? 1.0 / k : std::numeric_limits<double>::infinity();
  *point = Math::Point3{d[0].x, d[0].y, d[0].z};
  return true;
}

}  // namespace

int CheckMinRadius(int surface, bool tightest_only, double radius, std::vector<Math::Point3>& points,
                   std::vector<double>& radii) {
  VX_UVBOX_s box{};
  if (VX_SURF_ask_uvbox(surface, &box) != 0) return 0;
  double lo[2] = {box.param[0], box.param[1]}, hi[2] = {box.param[2], box.param[3]};
  for (int k = 0; k < 2; ++k)
    if (hi[k] - lo[k] > 100) lo[k] = std::max(lo[k], -1.0), hi[k] = std::min(hi[k], 1.0);
  const double step[2] = {(hi[0] - lo[0]) / kGrid, (hi[1] - lo[1]) / kGrid};
  int found = 0;
  double tightest = radius;
  Math::Point3 best{};
  for (int i = 0; i <= kGrid; ++i)
    for (int j = 0; j <= kGrid; ++j) {
      double r = 0;
      Math::Point3 p;
      const double u0 = lo[0] + i * step[0], v0 = lo[1] + j * step[1];
      if (!RadiusAt(surface, u0, v0, &r, &p) || !(r < radius)) continue;
      // The tightest place around the grid point, on a finer grid.
      for (int a = -4; a <= 4; ++a)
        for (int b = -4; b <= 4; ++b) {
          // Offsets of up to four eighths cover half a grid step each way, clamped to the box.
          const double u = std::clamp(u0 + a * step[0] / 8, lo[0], hi[0]);
          const double v = std::clamp(v0 + b * step[1] / 8, lo[1], hi[1]);
          double s = 0;
          Math::Point3 q;
          if (RadiusAt(surface, u, v, &s, &q) && s < r) r = s, p = q;
        }
      if (!tightest_only) {
        // Hits are not merged, so adjacent grid points may report nearly the same place.
        points.push_back(p);
        radii.push_back(r);
        ++found;
      } else if (r < tightest) {
        tightest = r;
        best = p;
        found = 1;
      }
    }
  if (tightest_only && found) {
    points.push_back(best);
    radii.push_back(tightest);
  }
  return found;
}

}  // namespace Vorn::ModlAO
