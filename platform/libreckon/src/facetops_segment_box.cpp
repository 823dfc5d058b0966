// Straight segments against axis boxes (slab clipping).

#include <algorithm>
#include <cmath>

#include "reckon/facetops_box.h"

extern "C" {

// Returns 0 when some part of the segment lies in the box grown by the tolerance, and 1 when none
// does.
int FACETOPS_position_straight_segment_wrt_box_3d(const double box[6], const double p0[3], const double p1[3],
                                                  const double tols[2]) {
  const double grow = tols ? std::fabs(tols[0]) : 0.0;
  // The interval starts as the whole segment and each axis cuts it down. For a slab from 0 to 1, x
  // running from -1 to 3 leaves 0.25 to 0.5.
  double lo = 0.0, hi = 1.0;
  for (int i = 0; i < 3; ++i) {
    const double a = box[i] - grow, b = box[3 + i] + grow, d = p1[i] - p0[i];
    // A segment that does not move along this axis is either within the slab all the way or never;
    // dividing by d would fail.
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

void FACETOPS_intersect_ray_with_bbox_3d(const double start[3], const double direction[3], const double box[6],
                                         const double tols[2], double hit[3], int* n_hits, int* result) {
  *n_hits = 0;
  *result = 0;
  hit[0] = hit[1] = hit[2] = 0.0;
  const double len = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                               direction[2] * direction[2]);
  // A direction without length gives no ray. Dividing by len below makes t a true distance, so the
  // tolerance can be compared with it.
  if (!(len > 1e-12)) return;
  // Slabs: the line's interval inside the box.
  double t0 = -1e300, t1 = 1e300;
  for (int a = 0; a < 3; ++a) {
    const double d = direction[a] / len;
    if (std::fabs(d) < 1e-15) {
      if (start[a] < box[a] || start[a] > box[a + 3]) return;
      continue;
    }
    double lo = (box[a] - start[a]) / d, hi = (box[a + 3] - start[a]) / d;
    if (lo > hi) std::swap(lo, hi);
    t0 = std::max(t0, lo);
    t1 = std::min(t1, hi);
  }
  if (t0 > t1) return;
  const double tol = tols ? std::fabs(tols[0]) : 0.0;
  double first = 0.0;
  // Entry and exit count only when farther ahead than tol. A start at x = -2 before a box from 0
  // to 1 has hits at 2 and 3 and reports the first; a start inside the box has just the exit.
  for (double t : {t0, t1}) {
    if (t <= tol) continue;
    if (*n_hits == 0) first = t;
    ++*n_hits;
  }
  if (*n_hits == 0) return;
  for (int a = 0; a < 3; ++a) hit[a] = start[a] + first * direction[a] / len;
  *result = 1;
}

}  // extern "C"
