// Lookups of convexity components at discrete parameters and at points.

#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_convexity.h"
#include "arc_splines/arc_spline_orient.h"
#include "arc_splines/arc_spline_internal.h"
#include "reckon/facetops_offset_loops.h"

using namespace arcspl;
using namespace optcrv;
using namespace Vorn::Math;

extern "C" {

// Finds which part of a convexity decomposition holds a given place on a sample. The base lookup
// takes a discrete parameter, a slot number plus a fraction, and searches the parts in order.
// Another function turns a 3D point into such a parameter through its foot on the sample polygon,
// and the remaining two chain both steps for one point or for a run of points. A record without
// parts answers with whole_convex, and comp -1 with convexity -2 means that no part was found.
void ARC_SPLINE_ask_comp_at_discrete_parm(const ARC_SPLINE_extreme_decomposition_comps_s* d, double x, int* at_end,
                                          int* comp, int* convexity) {
  *at_end = -1;
  *comp = -1;
  *convexity = -2;
  if (!d) ARCSPL_RAISE(kDiscrete, "Missing input.");
  if (d->count <= 0 || !d->parts) {
    *at_end = 0;
    *convexity = d->whole_convex;
    return;
  }
  const double whole = std::floor(x), fraction = x - whole;
  // A fraction within 1e-10 of 1 is rounded up to the next slot, so 3.99999999999 counts as slot 4
  // and not as the span after slot 3.
  const int slot = int(whole) + (fraction > 1.0 - 1e-10 ? 1 : 0);
  const bool on_slot = fraction < 1e-10 || fraction > 1.0 - 1e-10;
  // The first match wins, so a slot shared by two parts goes to the earlier one. With parts 0-4
  // and 4-9, x = 4.0 gives comp 0 and at_end 2, while x = 4.5 gives comp 1 and at_end 0.
  for (int k = 0; k < d->count; ++k) {
    const ARC_SPLINE_decomposition_comp_s& p = d->parts[k];
    // Between two slots the span belongs to the part that holds both.
    if (p.start_slot <= slot && (slot < p.end_slot || (on_slot && slot == p.end_slot))) {
      *comp = k;
      *convexity = p.convexity;
      *at_end = !on_slot ? 0 : (slot == p.start_slot ? 1 : (slot == p.end_slot ? 2 : 0));
      return;
    }
  }
}

// The polygon parameter counts from s->first, and parm is interpolated between the neighbouring
// sample parameters: with first 0, parms[2] = 0.4 and parms[3] = 0.6, polygon parameter 2.25 gives
// 0.45. A nonzero result reports failure.
int ARC_SPLINE_correspond_3d_pt_to_proj_xy(OZ_CURVE_struct_s* curve, curvsamp_s* s, const double point[3],
                                           double* polygon_parm, double* parm, double out[6]) {
  return VORN_REPORT_AND_CONTINUE({
    if (!s || s->last < s->first) ARCSPL_RAISE(kDiscrete, "Invalid input.");
    const int n = slot_count(s);
    std::vector<double> pts(3 * std::size_t(n));
    for (int i = 0; i < n; ++i) copy(xyz(s->points[s->first + i]), &pts[3 * std::size_t(i)]);
    double p = 0.0, foot[3], distance = 0.0;
    FACETOPS_pt_polygon_dist_xy(point, n, pts.data(), &p, foot, &distance);
    *polygon_parm = p;
    double whole = std::floor(p), fraction = p - whole;
    if (fraction > 1.0 - 1e-10) whole += 1.0, fraction = 0.0;
    const int index = s->first + int(whole);
    if (index < s->last)
      *parm = s->parms[index] + fraction * (s->parms[index + 1] - s->parms[index]);
    else if (index == s->last)
      *parm = s->parms[index];
    else
      ARCSPL_RAISE(kDiscrete, "Unexpected discrete curve parameter.");
    if (curve) {
      double e[6];
      evcrve(curve, 1, *parm, e);
      copy(e, out);
      copy(e + 3, out + 3);
      // A zero derivative has no direction and is left as it is, which avoids a division by zero.
      const double l = length(out + 3);
      if (l > 0.0) scale(out + 3, 1.0 / l, out + 3);
    } else {
      // Without a curve the polygon itself is evaluated at p, with z as its normal, so both
      // branches fill out and out + 3.
      const double normal[3] = {0.0, 0.0, 1.0}, tols[2] = {1e-6, 1e-8};
      double in[3], leave[3], angle = 0.0, side[3];
      ARC_SPLINE_eval_polygon(n, pts.data(), p, normal, tols, out, in, leave, &angle, out + 3, side);
    }
  }) != 0;
}

int ARC_SPLINE_ask_convexity_comp_at_discrete_parm_3d(OZ_CURVE_struct_s* curve, curvsamp_s* s,
                                                      const ARC_SPLINE_extreme_decomposition_comps_s* d,
                                                      const double point[3], int* at_end, int* comp, int* convexity) {
  *at_end = -1;
  *comp = -1;
  *convexity = -2;
  // The bare return in this block leaves only the block, so a record without parts still reaches
  // the final comparison.
  return VORN_REPORT_AND_CONTINUE({
    if (!d) ARCSPL_RAISE(kDiscrete, "Missing input.");
    if (d->count <= 0 || !d->parts) {
      *at_end = 0;
      *convexity = d->whole_convex;
      return;
    }
    double p = 0.0, t = 0.0, e[6];
    if (ARC_SPLINE_correspond_3d_pt_to_proj_xy(curve, s, point, &p, &t, e) != 0)
      ARCSPL_RAISE(kDiscrete, "The call to ARC_SPLINE_correspond_3d_pt_to_proj_xy failed.");
    ARC_SPLINE_ask_comp_at_discrete_parm(d, p, at_end, comp, convexity);
  }) != 0;
}

// Reads points as xyz triples over the inclusive index range i to j. The first point sets the
// expected part, and the scan stops at the first point found in another one. False with failed at
// 0 is a real answer; false with failed at 1 means the lookup broke down.
bool ARC_SPLINE_ask_are_points_from_single_convexity_comp_3d(OZ_CURVE_struct_s* curve, curvsamp_s* s,
                                                             const ARC_SPLINE_extreme_decomposition_comps_s* d, int i,
                                                             int j, const double* points, int* comp, int* convexity,
                                                             int* failed) {
  *comp = -1;
  *convexity = -2;
  *failed = 0;
  bool single = false;
  *failed = VORN_REPORT_AND_CONTINUE({
    if (!d) ARCSPL_RAISE(kDiscrete, "Missing input.");
    if (d->count <= 0 || !d->parts) {
      *convexity = d->whole_convex;
      single = true;
      return;
    }
    int first = -1, sign = -2;
    for (int k = i; k <= j; ++k) {
      int at_end = -1, c = -1, v = -2;
      if (ARC_SPLINE_ask_convexity_comp_at_discrete_parm_3d(curve, s, d, points + 3 * k, &at_end, &c, &v) != 0)
        ARCSPL_RAISE(kDiscrete, "The call to ARC_SPLINE_ask_convexity_comp_at_discrete_parm_3d failed.");
      if (k == i) {
        // A first point outside the parts gives false without counting as a failure.
        if (c < 0) return;
        first = c;
        sign = v;
      } else if (c != first) {
        return;
      }
    }
    *comp = first;
    *convexity = sign;
    single = true;
  }) != 0;
  if (*failed) {
    *comp = -1;
    *convexity = -2;
    return false;
  }
  return single;
}

}  // extern "C"
