// The convex hull of a planar sample as a sample of its own, optionally
// refined on the curve at the gulf ends.

#include <algorithm>
#include <memory>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_extreme.h"
#include "curve_samples/common/optcrv_internal.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "curve_samples/optcrv_assembly.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_data_reduction.h"
#include "curve_samples/optcrv_hull.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_turn.h"
#include "curve_samples/optcrv_utils_corners.h"
#include "reckon/entity.h"
#include "reckon/facetops.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Inserts the gulf ends at their closest slots on the curve and a chord point
// between them; then marks the sample's corners on the polygon.
void hull_polygon_refine(tag_t curve_tag, const double* tols, curvsamp_s* s, int n_gulfs, const int* gulfs,
                         curvsamp_s* poly) {
  const double t0 = tols[0];
  if (curve_tag == 0) OPTCRV_RAISE("The input curve_tag is NULL_TAG.");
  Curve curve(evcrvu(curve_tag));
  if (!curve) OPTCRV_RAISE("The input curve_tag is NULL_TAG.");
  // Each gulf can add three points, its two ends and the middle of its chord, so four gulfs ask
  // for 3 * 4 + 1 = 13. The room must be there before the insertions below.
  OPTCRV_curvsamp_aug(poly, 3 * n_gulfs + 1);
  int n_corners = 0;
  {
    Vorn::PoolArray<int> corner_slots, convexity;
    OPTCRV_ask_corners_on_curve(curve.get(), s, 1, s->first, s->last, 15.0, &n_corners, corner_slots.out(),
                                convexity.out());
  }
  for (int g = 0; g < n_gulfs; ++g) {
    const int a = gulfs[2 * g], b = gulfs[2 * g + 1];
    const char* failures[2] = {"The 1st call to OPTCRV_curvsamp_insert_eval_at_closest_slot failed.",
                               "The 2nd call to OPTCRV_curvsamp_insert_eval_at_closest_slot failed."};
    const int ends[2] = {a, b};
    for (int k = 0; k < 2; ++k) {
      // Copies of the parameter and point are passed, so the call cannot alter these values in s.
      double point[3], t = s->parms[ends[k]];
      copy(xyz(s->points[ends[k]]), point);
      int on_slot = 0, slot = -1, placed = 0;
      if (OPTCRV_curvsamp_insert_eval_at_closest_slot(curve_tag, 0, nullptr, s->breaks[ends[k]], 1, t0, point, &t,
                                                      poly, &on_slot, &slot, &placed) != 0)
        OPTCRV_RAISE(failures[k]);
    }
    // The middle point lies on the chord and not on the curve, so it is built by hand instead of
    // being evaluated. Ends (0,0,0) at t = 2 and (4,0,0) at t = 6 give (2,0,0) at t = 4 with
    // tangent (1,0,0).
    evalcurv_s mid{};
    mid.t = 0.5 * (s->parms[a] + s->parms[b]);
    sum(xyz(s->points[a]), xyz(s->points[b]), mid.point);
    scale(mid.point, 0.5, mid.point);
    difference(xyz(s->points[b]), xyz(s->points[a]), mid.d1);
    VEC3_unitize(mid.d1, 1e-10, nullptr, mid.d1);
    int status = 0, slot = -1;
    OPTCRV_curvsamp_insert_eval_pt(&mid, 2, nullptr, 1, nullptr, t0, poly, &status, &slot);
  }
  // A breaks value of 0 is carried over where the sample point coincides with a polygon slot
  // within t0. Points that fall between slots, or match no slot, change nothing.
  for (int i = s->first; i <= s->last; ++i) {
    if (s->breaks[i] != 0) continue;
    Point3 p = s->points[i];
    double t = 0.0;
    int between = 1, slot = -1;
    OPTCRV_curvsamp_place_xyz_pt(&p, t0, poly, &t, &between, &slot);
    if (!between && in_sample(poly, slot)) poly->breaks[slot] = 0;
  }
  // Parameters are renewed last, once all points are in, because the inserted ones bring theirs
  // from the curve sample.
  OPTCRV_curvsamp_reparametrize_with_ccl(poly);
}

}  // namespace

extern "C" {

// Picks the hull slots out of s in slot order, closes them into a polygon, optionally refines it
// and then reduces it. Returns 0 and hands the new sample to the caller, or returns 1 with a null
// polygon; convex and ccw may already be set by then.
int ARC_SPLINE_find_convex_hull_polygon_xy_2(int refine, const double* tols, tag_t curve_tag, curvsamp_s* s,
                                             int* convex, int* ccw, curvsamp_s** hull_polygon) {
  *convex = 0;
  *ccw = 1;
  *hull_polygon = nullptr;
  Sample poly;
  // The polygon's room is n + 3 * n_gulfs + 2: slots 0 to n, one closing slot and three refinement
  // points per gulf. With last 10 and two gulfs that is 11 + 1 + 6 = 18.
  const int failed = VORN_REPORT_AND_CONTINUE({
    if (!s) OPTCRV_RAISE("The curve discretization is missing.");
    const double t0 = tols[0];
    const double criteria[6] = {t0, 15.0, 5.0 * t0, 5.0 * t0, 1.2 * t0, 45.0};
    const bool periodic = OPTCRV_curvsamp_is_periodic(s, 0, tols) != 0;
    int n_hull = 0, n_gulfs = 0;
    Vorn::PoolArray<int> hull, gulfs;
    OPTCRV_curvsamp_convex_hull_and_gulfs_xy(s, 3.0 * t0, 1, &n_hull, hull.out(), &n_gulfs, gulfs.out());
    if (n_gulfs <= 0 || !gulfs) {
      // A negative count must not reach the size computed below; having no gulfs is what makes the
      // curve convex here.
      n_gulfs = 0;
      *convex = 1;
    }
    const int n = s->last;
    if (periodic) {
      int* h = hull.get();
      // Slots 0 and n are the same point of a periodic sample, so a hull naming just n is changed
      // to name 0. With n = 12, {3, 7, 12} becomes {0, 3, 7} after sorting.
      if (!ARC_SPLINE_ask_is_integer_in_array(n_hull, h, 0, nullptr)) {
        int at = -1;
        if (ARC_SPLINE_ask_is_integer_in_array(n_hull, h, n, &at)) h[at] = 0;
      }
      std::sort(h, h + n_hull);
    } else {
      // The call takes the address of the pointer and may replace it, so ownership leaves the
      // holder first. It is handed back before the result is checked, so that the raise finds the
      // array owned again.
      int* h = hull.release();
      const int moved = FACETOPS_make_first_extreme_pt_start_of_convex_hull(n_hull, &h);
      hull.reset(h);
      if (moved != 0) OPTCRV_RAISE("The call to FACETOPS_make_first_extreme_pt_start_of_convex_hull failed.");
    }
    int as_periodic = 0;
    *ccw = OPTCRV_curvsamp_ask_is_ccw_xy(s, 0, &as_periodic) ? 1 : 0;
    OPTCRV_curvsamp_copy(s, n + 3 * n_gulfs + 2, poly.slot());
    int k = 0;
    for (int i = 0; i <= n; ++i)
      if (ARC_SPLINE_ask_is_integer_in_array(n_hull, hull.get(), i, nullptr))
        OPTCRV_curvsamp_copy_slot(i, s, k++, poly.get());
    poly->first = 0;
    poly->last = k - 1;
    if (OPTCRV_curvsamp_is_periodic(poly.get(), 0, tols) == 0) {
      // The first point is repeated at the end unless the polygon is already closed: three hull
      // points in slots 0 to 2 get a copy in slot 3. This also closes the polygon of an open
      // curve.
      OPTCRV_curvsamp_copy_slot(0, poly.get(), k, poly.get());
      poly->last = k;
    }
    OPTCRV_curvsamp_reparametrize_with_ccl(poly.get());
    if (refine) hull_polygon_refine(curve_tag, tols, s, n_gulfs, gulfs.get(), poly.get());
    int corners = 0, seam = 0;
    OPTCRV_curvsamp_reduction(refine ? 2 : 0, criteria, poly.get(), &corners, &seam);
  }) != 0;
  // poly still owns the partly built sample here, and *hull_polygon has stayed null.
  if (failed) return 1;
  *hull_polygon = poly.release();
  return 0;
}

}  // extern "C"
