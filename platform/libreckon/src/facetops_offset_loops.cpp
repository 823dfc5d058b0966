// Nearest point of a polygon in the xy plane.

#include <cmath>

#include "reckon/facetops_offset_loops.h"

extern "C" {

int FACETOPS_pt_polygon_dist_xy(const double point[3], int n, const double* pts, double* s, double foot[3],
                                double* distance) {
  *s = 0.0;
  foot[0] = foot[1] = foot[2] = 0.0;
  *distance = -1.0;
  if (!point || !pts || n < 1) return 1;
  double best = 1e300;
  // The points form an open chain: the edge from last to first is measured only if the first point
  // is repeated at the end. A single point becomes one edge of zero length.
  const int segments = n > 1 ? n - 1 : 1;
  for (int i = 0; i < segments; ++i) {
    const double* a = pts + 3 * i;
    const double* b = n > 1 ? pts + 3 * (i + 1) : a;
    const double ex = b[0] - a[0], ey = b[1] - a[1], l2 = ex * ex + ey * ey;
    double f = l2 > 0.0 ? ((point[0] - a[0]) * ex + (point[1] - a[1]) * ey) / l2 : 0.0;
    f = f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f);
    const double x = a[0] + f * ex, y = a[1] + f * ey;
    const double d2 = (x - point[0]) * (x - point[0]) + (y - point[1]) * (y - point[1]);
    // s is the segment index plus the fraction along it, so 2.25 is a quarter along the third
    // segment. Height plays no part in the distance and is only interpolated for the foot.
    if (d2 < best) {
      best = d2;
      *s = i + f;
      foot[0] = x;
      foot[1] = y;
      foot[2] = a[2] + f * (b[2] - a[2]);
    }
  }
  *distance = std::sqrt(best);
  return 0;
}

}  // extern "C"
