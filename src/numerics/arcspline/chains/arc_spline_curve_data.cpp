// The move of a closing point of a closed curve to an extreme point.

#include <algorithm>

#include "arc_spline_curves.h"
#include "common/optcrv_internal.h"
#include "docutil/bcurve_entity.h"
#include "reckon/bcurve_entity.h"
#include "foundry/memory.h"
#include "optcrv_ccl.h"
#include "reckon/bcurve_ops.h"

using namespace optcrv;

namespace {

// B-curve data freed at scope exit.
struct ArcSplineData {
  // Restarts a closed curve at its sample point with the smallest x, with y and then z deciding
  // ties. The curve data is split at that point's parameter and the two pieces are joined in
  // swapped order, so the old closing point becomes an inner one. The caller's tag and the moved
  // flag change only after the new entity exists.
  BCURVE_DATA* d = nullptr;
  explicit ArcSplineData(BCURVE_DATA* data) : d(data) {}
  ~ArcSplineData() { ev0952(d); }
  ArcSplineData(const ArcSplineData&) = delete;
  ArcSplineData& operator=(const ArcSplineData&) = delete;
};

int arc_spline_extreme_slot(const curvsamp_s* s) {
  int best = s->first;
  for (int i = s->first + 1; i <= s->last; ++i) {
    const Point3 &p = s->points[i], &b = s->points[best];
    // Comparisons are exact: (1,5,0) beats (1,7,0), and of identical points the earlier slot
    // stays.
    if (p.x < b.x || (p.x == b.x && (p.y < b.y || (p.y == b.y && p.z < b.z)))) best = i;
  }
  return best;
}

}  // namespace

extern "C" {

void ARC_SPLINE_make_closing_pt_an_extreme_pt(tag_t* curve, curvsamp_s* s, int mode, const double tols[2],
                                              int* moved) {
  (void)mode;
  *moved = 0;
  if (!curve || !*curve) OPTCRV_RAISE("The curve is missing.");
  if (!s || s->last <= s->first) OPTCRV_RAISE("The curve discretization is missing.");
  ArcSplineData data(es0950(*curve));
  if (!data.d) return;
  const int slot = arc_spline_extreme_slot(s);
  // The valid range of a B-spline: order 4 with 6 poles runs from knots[3] to knots[6].
  const double t0 = data.d->knots[data.d->order - 1], t1 = data.d->knots[data.d->num_poles];
  const double t = s->parms[slot];
  const Point3& p = s->points[slot];
  // Nothing is moved when the extreme already is the closing point within tolerance, or when the
  // split would leave an empty piece at either end.
  if (slot == s->first || slot == s->last || dist(p, s->points[s->first]) <= tols[1] || t <= t0 || t >= t1) return;
  // For a range of 0 to 10 and t = 3, head covers 3 to 10 and tail 0 to 3.
  ArcSplineData head(em0941(data.d, t, t1)), tail(em0941(data.d, t0, t));
  if (!head.d || !tail.d) OPTCRV_RAISE("The curve could not be split at its extreme point.");
  ArcSplineData joined(BSRF_join_2_bcv(head.d, tail.d, 0, 0, 0, std::max(tols[1], small_distance())));
  if (!joined.d) OPTCRV_RAISE("The curve is not closed.");
  const tag_t made = BC_generate_eid(nullptr, joined.d, 0);
  if (!made) OPTCRV_RAISE("The restarted curve could not be made.");
  *curve = made;
  *moved = 1;
}

}  // extern "C"
