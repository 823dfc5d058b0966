// Crossing of two segments in the xy plane.

#include "docutil/line_line_int.h"

#include <cmath>

namespace {

// Intersects two segments given as x0, y0, x1, y1, answering 1 for a proper crossing, 2 for
// parallel segments that touch or overlap, and 0 otherwise. The crossing is solved directly; only
// when the directions are nearly parallel are the end points tested with on_segment, which also
// accepts a segment shrunk to a point.
bool on_segment(const double s[4], double x, double y, double tol) {
  const double ex = s[2] - s[0], ey = s[3] - s[1];
  const double len2 = ex * ex + ey * ey;
  if (len2 <= 0.0) return std::fabs(x - s[0]) <= tol && std::fabs(y - s[1]) <= tol;
  const double t = ((x - s[0]) * ex + (y - s[1]) * ey) / len2;
  const double cross = (x - s[0]) * ey - (y - s[1]) * ex;
  return t >= -1e-12 && t <= 1.0 + 1e-12 && std::fabs(cross) <= tol * std::sqrt(len2);
}

}  // namespace

extern "C" {

int CRV_line_line_int(const double first[4], const double second[4], double point[2]) {
  const double ex = first[2] - first[0], ey = first[3] - first[1];
  const double fx = second[2] - second[0], fy = second[3] - second[1];
  const double wx = second[0] - first[0], wy = second[1] - first[1];
  const double det = ex * fy - ey * fx;
  const double size = std::fabs(ex) + std::fabs(ey) + std::fabs(fx) + std::fabs(fy);
  // Scaled by size squared, as det is a product of two lengths, so the parallel test does not
  // depend on the units.
  if (std::fabs(det) > 1e-14 * size * size) {
    // For (0,0)-(4,0) and (1,-1)-(1,1), det is 8, a is 0.25 and b is 0.5, giving the point (1, 0).
    const double a = (wx * fy - wy * fx) / det;
    const double b = (wx * ey - wy * ex) / det;
    if (a < -1e-12 || a > 1.0 + 1e-12 || b < -1e-12 || b > 1.0 + 1e-12) return 0;
    point[0] = first[0] + a * ex;
    point[1] = first[1] + a * ey;
    return 1;
  }
  const double tol = 1e-12 * (size + 1.0);
  // For an overlap the point is the first end found on the other segment, with the second
  // segment's ends tried first.
  const double* ends[4] = {second, second + 2, first, first + 2};
  for (int i = 0; i < 4; ++i) {
    const double* other = i < 2 ? first : second;
    if (on_segment(other, ends[i][0], ends[i][1], tol)) {
      point[0] = ends[i][0];
      point[1] = ends[i][1];
      return 2;
    }
  }
  return 0;
}

}  // extern "C"
