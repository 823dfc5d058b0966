// Straight segments against axis boxes (slab clipping).

#include <algorithm>
#include <cmath>

#include "reckon/facetops_box.h"

extern "C" {

int FACETOPS_position_straight_segment_wrt_box_3d(const double box[6], const double p0[3], const double p1[3],
                                                  const double tols[2]) {
  const double grow = tols ? std::fabs(tols[0]) : 0.0;
  double lo = 0.0, hi = 1.0;
  for (int i = 0; i < 3; ++i) {
    const double a = box[i] - grow, b = box[3 + i] + grow, d = p1[i] - p0[i];
    if (std::fabs(d) < 1e-300) {
      if (p0[i] < a || p0[i] > b) return 1;
      continue;
    }
    double t0 = (a - p0[i]) / d, t1 = (b - p0[i]) / d;
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo > hi) return 1;
  }
  return 0;
}

}  // extern "C"
