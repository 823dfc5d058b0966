// Approximate osculating planes of a sampled curve: the circle of a
// neighbourhood of sample points about a slot or point, bounded by breaks
// and inflections, and the search beside straight stretches.

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "curve_samples/optcrv_tols.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_angles.h"
#include "numerics/arcvec.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "arc_splines/arc_spline_analysis.h"
#include "arc_splines/arc_spline_osc.h"
#include "arc_splines/analysis/arc_spline_projection.h"
#include "arc_splines/arc_spline_internal.h"
#include "docshape/gen_vxtpad_sheets.h"
#include "numerics/layouts.h"
#include "numerics/lsfit.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "reckon/curve_frame.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_shape.h"
#include "curve_samples/optcrv_sheet.h"
#include "curve_samples/optcrv_dist.h"
#include "curve_samples/optcrv_sided.h"
#include "curve_samples/optcrv_turn.h"

using namespace arcspl;
using namespace optcrv;
using namespace Vorn::Math;

namespace {

// The tangent is made a unit vector, except that a derivative of length 1e-10 or less is handed
// back unscaled. A null tangent asks for the point alone.
void osc_eval(OZ_CURVE_struct_s* curve, double t, double point[3], double tangent[3]) {
  double e[6];
  evcrve(curve, 1, t, e);
  copy(e, point);
  if (tangent) {
    copy(e + 3, tangent);
    const double l = length(tangent);
    if (l > 1e-10) scale(tangent, 1.0 / l, tangent);
  }
}

// Tells whether the first and last slots are the same point, which lets a run of slots be joined
// across the seam.
bool closing_sample_periodic(curvsamp_s* s) {
  const double tols[2] = {match_tol(), 0.001};
  return OPTCRV_curvsamp_is_periodic(s, 0, tols) != 0;
}

// A scan stops at slots whose break value is below this: 1 for kind 0 and 2 for kind 1. For any
// other kind the limit is 0, so just a negative break value stops it.
int osc_threshold(int kind) { return kind == 0 ? 1 : (kind == 1 ? 2 : 0); }

// The three curve points the callers' nine doubles hold: left, middle and
// right of a neighbourhood.
struct OscTriad {
  // Points into the caller's array and owns nothing, so writing through left(), middle() or
  // right() changes the caller's output.
  double* raw;
  double* point(int k) const { return raw + 3 * k; }
  double* left() const { return point(0); }
  double* middle() const { return point(1); }
  double* right() const { return point(2); }
  std::vector<double> copy() const { return std::vector<double>(raw, raw + 9); }
};

// The circle through the points: normal, centre and radius; false when none.
bool osc_circle(const std::vector<double>& pts, const OscTriad& triad, double t0, double normal[3], double centre[3],
                double* radius) {
  // Three points give the exact circle, more of them a least squares fit. On false, centre and
  // radius may already have been written, so the caller has to clear them.
  const int n = int(pts.size() / 3);
  if (n < 3) return false;
  if (n == 3) {
    const double ctols[2] = {0.001 * t0, 0.05};
    MTX4_s frame;
    EVC_arc_data_s arc;
    int status = 1;
    ARC_SPLINE_cre_circle_thru_3_points_3d(&pts[0], &pts[3], &pts[6], ctols, &frame, &arc, &status);
    if (status != 0) return false;
    const Vorn::Math::RowMotion axes = Vorn::Math::RowMotion::of(frame.m);
    const double z[3] = {0.0, 0.0, 1.0};
    // The normal is the z axis of the circle's frame.
    axes.apply_vector(z, normal);
    copy(arc.centre, centre);
    *radius = distance(&pts[0], centre);
    // The lower bound on the radius lets the caller divide by it to get the curvature.
    return *radius > 1e-12;
  }
  int status = 1;
  double dev[3];
  LSFIT_circle_to_points_3d(pts.data(), n, centre, radius, &status, dev);
  if (status != 0 || *radius <= 1e-12) return false;
  // The normal about which the triad runs counter-clockwise.
  double a[3], b[3];
  // The sense of a fitted circle comes from the triad: left (0,0), middle (1,0), right (1,1) give
  // a = (1,0), b = (0,1) and a normal along +z. A triad in one line fixes no normal, so the circle
  // is refused even if the fit succeeded.
  difference(triad.middle(), triad.left(), a);
  difference(triad.right(), triad.middle(), b);
  cross(a, b, normal);
  const double l = length(normal);
  if (l < 1e-20) return false;
  scale(normal, 1.0 / l, normal);
  return true;
}

}  // namespace

extern "C" {

// Picks a neighbourhood L .. R about a slot or point, fits a circle to it and derives plane,
// centre and curvature. A slot of 0 or more is used as given and point is overwritten from it; a
// negative slot is looked up from point and handed back. Failures are raised, so a caller that
// cannot let them through has to wrap the call.
void ARC_SPLINE_ask_osc_plane_of_neighborhood(OZ_CURVE_struct_s* curve, int closed, const double reference[3],
                                              int size, int kind, const double* tols, curvsamp_s* s, double point[3],
                                              int* slot, double parms[3], double points[9], PLN3_s* plane,
                                              double centre[3], double* curvature, double extra[3]) {
  const OscTriad triad{points};
  for (int k = 0; k < 3; ++k) parms[k] = 0.0, centre[k] = 0.0;
  for (int k = 0; k < 9; ++k) points[k] = 0.0;
  std::fill_n(plane->origin, 3, 0.0);
  std::fill_n(plane->normal, 3, 0.0);
  *curvature = 0.0;
  if (extra) std::fill_n(extra, 3, 0.0);
  if (!curve) ARCSPL_RAISE(kDiscrete, "The curve geometry is not available.");
  if (!s || s->last < s->first) ARCSPL_RAISE(kDiscrete, "The discrete curve is not available.");
  // A reference shorter than 1e-10 counts as none. It stands in as the normal when no circle is
  // found.
  const bool has_ref = reference && dot(reference, reference) > 1e-20;
  const double t0 = tols[0];
  const int threshold = osc_threshold(kind);
  // The count takes in the centre slot: size 5 gives 3, so a scan reaches at most two slots to
  // either side.
  const int n = std::min(size / 2 + 1, 30);
  const int last = s->last;
  int c = *slot;
  bool on_slot = true;
  double tc = 0.0, tangent[3];
  if (c >= 0) {
    if (c > last) ARCSPL_RAISE(kDiscrete, "A neighborhood delimiting index was not properly set.");
    copy(xyz(s->points[c]), point);
    tc = s->parms[c];
    // Only the tangent is wanted from this evaluation; the line after it puts the sampled point
    // back.
    osc_eval(curve, tc, point, tangent);
    copy(xyz(s->points[c]), point);
  } else {
    Point3 p{point[0], point[1], point[2]};
    int between = 0, at = -1;
    OPTCRV_curvsamp_place_xyz_pt(&p, t0, s, &tc, &between, &at);
    c = at;
    // Between two slots the nearer one becomes the centre slot, but tc stays the parameter of the
    // point itself.
    if (between != 0 && at < last) {
      on_slot = false;
      if (distance(point, xyz(s->points[at + 1])) < distance(point, xyz(s->points[at]))) c = at + 1;
    }
    double at_t[3];
    osc_eval(curve, tc, at_t, tangent);
  }
  *slot = c;
  const int end_kind = c == s->first ? 1 : (c == last ? 2 : 0);
  double circle_normal[3] = {0, 0, 0}, radius = 0.0;
  bool found = false;
  // With two sample points there is no neighbourhood to fit; the triad is the ends and the middle
  // parameter, and the curvature stays 0.
  if (last == 1) {
    parms[0] = s->parms[0];
    parms[2] = s->parms[1];
    parms[1] = 0.5 * (parms[0] + parms[2]);
    for (int k = 0; k < 3; ++k) osc_eval(curve, parms[k], triad.point(k), nullptr);
    copy(point, plane->origin);
    if (has_ref) {
      copy(reference, plane->normal);
    } else {
      difference(triad.right(), triad.left(), plane->normal);
      const double l = length(plane->normal);
      if (l > 1e-10) scale(plane->normal, 1.0 / l, plane->normal);
    }
  } else {
    // Scans out to a break below the threshold or an inflection.
    const int lc = closed ? n : std::min(n, c), rc = closed ? n : std::min(n, last - c);
    // On a closed sample slots are folded into 0 .. last - 1: for last = 10, -1 becomes 9, 10
    // becomes 0 and 11 becomes 1. On an open one they are clamped to the ends.
    auto wrap = [&](int i) {
      if (!closed) return std::clamp(i, 0, last);
      while (i < 1 && last > 1) i += last;
      while (i > last - 1 && last > 1) i -= last;
      return i;
    };
    // Walks out from c and returns the slot where it stopped: a break below the threshold, the
    // last slot allowed, or the first slot turning the other way. It begins at c itself, so a
    // break there returns c at once, as does a count of 0.
    auto scan = [&](int count, int step) {
      int limit = c;
      double previous = 0.0;
      for (int i = 0; i < count; ++i) {
        const int at = closed ? wrap(c + step * i) : c + step * i;
        if (s->breaks[at] < threshold || i == count - 1) {
          limit = at;
          break;
        }
        const double turn = OPTCRV_curvsamp_1_turn_angle_xy(0, at, s, closed);
        // The first slot has no earlier turn to compare with. Products between -1e-10 and 0 are
        // taken as noise on a nearly straight stretch, not as an inflection.
        if (i > 0 && turn * previous < -1e-10) {
          limit = at;
          break;
        }
        previous = turn;
      }
      return limit;
    };
    int L = scan(lc, -1), R = scan(rc, 1);
    int centre_slot = c;
    const bool below = s->breaks[c] < threshold;
    // At an open end the centre moves one slot inwards, so that the neighbourhood has a slot on
    // each side of it where the sample is long enough.
    if (c == s->first && !closed) {
      L = 0;
      centre_slot = 1;
      R = std::max(R, 1);
    } else if (c == last && !closed) {
      if (L == last) L = last - 1;
      centre_slot = last - 1;
      R = last;
    } else if (closed && (c == s->first || c == last)) {
      // The first and last slots of a closed sample are the same point, so the neighbours across
      // the seam are last - 1 and 1.
      if (below || L == c) L = last - 1;
      if (below || R == c) R = 1;
    } else {
      // At a break the neighbourhood shrinks to the two adjacent slots. Otherwise a side is
      // widened only if its scan did not leave c.
      if (below) {
        L = c - 1;
        R = c + 1;
      } else {
        if (L == c) L = c - 1;
        if (R == c) R = c + 1;
      }
    }
    if (L > last || centre_slot < 0 || centre_slot > last)
      ARCSPL_RAISE(kDiscrete, "A neighborhood delimiting index was not properly set.");
    if (L < 0) L += last;
    if (R > last) R -= last;
    parms[0] = s->parms[L];
    // A point between two slots keeps its own parameter; a centre moved away from c takes that of
    // its slot.
    parms[1] = centre_slot == c ? tc : s->parms[centre_slot];
    parms[2] = s->parms[R];
    const bool wrapped = closed && L > centre_slot;
    const bool wrapped_right = closed && R < centre_slot;
    if (closed && (wrapped || wrapped_right || c == s->first || c == last)) {
      // Across the closing point the outer parameters continue the centre's.
      const double period = s->parms[last] - s->parms[s->first];
      // For a curve over 0 .. 1 centred at 0 with neighbours at 0.9 and 0.1, the left parameter
      // becomes -0.1; centred at 1, the right one becomes 1.1. The three values thus ascend
      // through the seam.
      if (parms[0] > parms[1]) parms[0] -= period;
      if (parms[2] < parms[1]) parms[2] += period;
    }
    // If the centre coincides with one end, two of the three points would be the same and give no
    // circle, so the middle parameter is used.
    if (centre_slot == L || centre_slot == R) parms[1] = 0.5 * (parms[0] + parms[2]);
    double left_len = 0.0, right_len = 0.0;
    OPTCRV_curvsamp_ccl(L, centre_slot, s, &left_len);
    OPTCRV_curvsamp_ccl(centre_slot, R, s, &right_len);
    const double reach = 100.0 * t0;
    // The samples are used if both sides are no longer than 100 times t0 and the point is on a
    // slot, or for any kind below 1. Otherwise the sample is too coarse about the point, and the
    // curve is evaluated close to it further down.
    if ((left_len <= reach && right_len <= reach && on_slot) || kind < 1) {
      for (int k = 0; k < 3; ++k) osc_eval(curve, parms[k], triad.point(k), nullptr);
      std::vector<double> pts;
      int counted = 0;
      auto take = [&](int i) {
        pts.push_back(s->points[i].x);
        pts.push_back(s->points[i].y);
        pts.push_back(s->points[i].z);
        ++counted;
      };
      if (L <= R) {
        for (int i = L; i <= R; ++i) take(i);
        if (counted != R - L + 1) ARCSPL_RAISE(kDiscrete, "Unexpected point counting.");
      } else {
        // The closing slot stands for slot 0 as well, so the second part starts at 1. For L = 8, R
        // = 2, last = 10 the slots are 8, 9, 10, 1, 2, and the count is 2 - 8 + 1 + 10 = 5.
        for (int i = L; i <= last; ++i) take(i);
        for (int i = 1; i <= R; ++i) take(i);
        if (counted != R - L + 1 + last) ARCSPL_RAISE(kDiscrete, "Unexpected point counting.");
      }
      // With just three slots the circle goes through the points evaluated on the curve. With
      // more, the samples are fitted and the triad serves to orient the normal.
      if (pts.size() == 9)
        found = osc_circle(triad.copy(), triad, t0, circle_normal, centre, &radius);
      else
        found = osc_circle(pts, triad, t0, circle_normal, centre, &radius);
    } else {
      const int side = c == s->first ? 1 : (c == last ? -1 : 0);
      const double bounds[2] = {parms[0], parms[2]};
      double dparm = 0.0, clipped = 0.0, e[6];
      int clip = 0;
      OPTCRV_3d_dist_to_parm_via_drv(curve, tc, side, 1, bounds, reach, &dparm, &clipped, &clip, e);
      // The length reach, turned into a parameter step about tc, is applied to both sides and then
      // cut to the curve and to the neighbourhood.
      const double r = std::fabs(dparm);
      const double first = s->parms[s->first], final_parm = s->parms[last];
      double a = tc - r, b = tc + r;
      // A value within 1e-10 of an end of the curve is set on it, so that rounding does not leave
      // it just outside the range.
      if (std::fabs(a - first) <= 1e-10) a = first;
      // On a closed curve a value below the first parameter is kept, since the neighbourhood's own
      // limits may run on through the seam.
      if (a < first) a = closed ? a : first;
      if (a < parms[0]) a = parms[0];
      if (std::fabs(b - final_parm) <= 1e-10) b = final_parm;
      if (b > final_parm) b = closed ? b : final_parm;
      if (b > parms[2]) b = parms[2];
      parms[0] = a;
      parms[1] = tc;
      parms[2] = b;
      // The tangent is taken again along with the middle point, since the triad adjustment at the
      // end of the function uses it.
      for (int k = 0; k < 3; ++k) osc_eval(curve, parms[k], triad.point(k), k == 1 ? tangent : nullptr);
      found = osc_circle(triad.copy(), triad, t0, circle_normal, centre, &radius);
    }
    copy(point, plane->origin);
    // The curvature from here is never negative; ARC_SPLINE_ask_signed_curvature_of_curve adds the
    // sign.
    if (found) {
      copy(circle_normal, plane->normal);
      *curvature = 1.0 / radius;
    } else {
      // A failed fit may have left numbers in centre, so it is cleared to agree with a curvature
      // of 0.
      std::fill_n(centre, 3, 0.0);
      if (has_ref) {
        copy(reference, plane->normal);
      } else {
        int flat = 0, found_slot = -1;
        bool any = false;
        // This call leads back into the present function through
        // ARC_SPLINE_ask_approx_osculating_plane_2. The nesting ends there, because that function
        // passes the z axis as reference, and with a reference this branch is not taken.
        ARC_SPLINE_ask_osc_plane_at_pt_or_raise('b', curve, size, tols, s, point, plane, &flat, &found_slot, &any);
      }
    }
  }
  // The middle of the triad is set to the point asked about, which may differ from the centre slot
  // or the middle parameter used for the fit.
  copy(point, triad.middle());
  const double plane6[6] = {plane->origin[0], plane->origin[1], plane->origin[2],
                            plane->normal[0], plane->normal[1], plane->normal[2]};
  if (ARC_SPLINE__adj_pts_triad_wrt_osc(tols, closed, end_kind, *curvature, plane6, tangent, triad.middle(),
                                        triad.left(), triad.right(), centre) != 0)
    ARCSPL_RAISE(kDiscrete, "The call to ARC_SPLINE__adj_pts_triad_wrt_osc failed.");
}

void ARC_SPLINE_ask_approx_osculating_plane(OZ_CURVE_struct_s* curve, int closed, double point[3],
                                            const double reference[3], int size, const double* tols, curvsamp_s* s,
                                            double parms[3], double triad[9], PLN3_s* plane, double centre[3],
                                            double* curvature) {
  // Slot -1 has the neighbourhood looked up from point. The slot found is not handed back, and
  // failures are raised to the caller.
  int slot = -1;
  ARC_SPLINE_ask_osc_plane_of_neighborhood(curve, closed, reference, size, 1, tols, s, point, &slot, parms, triad,
                                           plane, centre, curvature, nullptr);
}

// Tries the neighbourhood of the point first and, if that is straight, the slots on the sides
// named by side: 'l', 'r' or 'b' for both. found is 1 when a curved neighbourhood gave the normal,
// and found_slot tells which; flat is 1 when the normal is merely one perpendicular to a chord.
// Any other result keeps a fallback normal. Raises are turned into the return value.
int ARC_SPLINE_ask_approx_osculating_plane_2(char side, OZ_CURVE_struct_s* curve, int size, int kind,
                                             const double* tols, curvsamp_s* s, int evaluate, double t,
                                             double point[3], int* slot, PLN3_s* plane, double parms[3],
                                             double centre[3], double* curvature, int* flat, char* side_mark,
                                             int* found_slot, int* found) {
  // The outputs get usable values before anything can fail: a plane through the point with normal
  // +z, and found_slot -1.
  copy(point, plane->origin);
  plane->normal[0] = plane->normal[1] = 0.0;
  plane->normal[2] = 1.0;
  for (int k = 0; k < 3; ++k) parms[k] = centre[k] = 0.0;
  *curvature = 0.0;
  *flat = 0;
  *side_mark = 'n';
  *found_slot = -1;
  *found = 0;
  return VORN_REPORT_AND_CONTINUE({
    if (!s || s->last < s->first) ARCSPL_RAISE(kDiscrete, "The discrete curve is not available.");
    if (evaluate) osc_eval(curve, t, point, nullptr);
    copy(point, plane->origin);
    const double ptols[2] = {match_tol(), 0.001};
    const int closed = OPTCRV_curvsamp_is_periodic(s, 0, ptols);
    if (s->last == 1) {
      // A single chord lies in many planes, so any perpendicular serves as normal; flat is set and
      // found stays 0.
      double chord[3];
      difference(xyz(s->points[1]), xyz(s->points[0]), chord);
      VEC3_ask_perpendicular(chord, plane->normal);
      parms[0] = s->parms[0];
      parms[2] = s->parms[1];
      parms[1] = 0.5 * (parms[0] + parms[2]);
      if (*slot < 0) *slot = 0;
      *flat = 1;
      return;
    }
    const double z[3] = {0.0, 0.0, 1.0};
    double triad[9];
    PLN3_s core;
    ARC_SPLINE_ask_osc_plane_of_neighborhood(curve, closed, z, size, kind, tols, s, point, slot, parms, triad, &core,
                                             centre, curvature, nullptr);
    if (std::fabs(*curvature) > 1e-10) {
      // Only the normal is taken over from the inner plane; the origin is the point already
      // stored.
      copy(core.normal, plane->normal);
      *found = 1;
      *found_slot = *slot;
      return;
    }
    // A straight neighbourhood: the search between the corners beside it.
    int at = *slot, L = -1, R = -1, ends = 0;
    double ll = 0.0, rl = 0.0;
    OPTCRV_curvsamp_adj_corners(s, nullptr, tols[0], &at, &L, &ll, &R, &rl, &ends);
    if (L < 0) L = s->first;
    if (R < 0) R = s->last;
    if (L > 0) *side_mark = 'l';
    if (R < s->last) *side_mark = *side_mark == 'l' ? 'b' : 'r';
    int lo = -1, hi = -1;
    if (side == 'l')
      lo = L, hi = at;
    else if (side == 'r')
      lo = at, hi = R;
    else if (side == 'b')
      lo = L, hi = R;
    if (lo < 0 || hi <= lo) return;
    double chord_len = 0.0, kappa = 0.0, dev = 0.0;
    if (OPTCRV_curvsamp_is_flat(s, lo, hi, tols, &chord_len, &kappa, &dev)) {
      // The whole range is straight, so trying its slots one by one would find no circle; a
      // perpendicular of the chord is the answer.
      double chord[3];
      difference(xyz(s->points[hi]), xyz(s->points[lo]), chord);
      VEC3_ask_perpendicular(chord, plane->normal);
      parms[0] = s->parms[lo];
      parms[2] = s->parms[hi];
      parms[1] = 0.5 * (parms[0] + parms[2]);
      *flat = 1;
      return;
    }
    double tangent[3];
    double at_slot[3];
    osc_eval(curve, s->parms[at], at_slot, tangent);
    VEC3_ask_perpendicular(tangent, plane->normal);
    auto try_slot = [&](int i) {
      // The attempt works on its own point, slot, parameters, centre and curvature, so a miss
      // leaves the outputs alone. A hit hands over just the normal and the slot; curvature still
      // describes the straight neighbourhood asked about. Slots are tried outwards from the point,
      // and for 'b' the left side comes before the right.
      double p[3], pp[3], cc[3], kk = 0.0, tr[9];
      copy(xyz(s->points[i]), p);
      int k = i;
      PLN3_s pl;
      ARC_SPLINE_ask_osc_plane_of_neighborhood(curve, closed, z, size, kind, tols, s, p, &k, pp, tr, &pl, cc, &kk,
                                               nullptr);
      // A nested call on a straight stretch returns the reference as its normal; the curvature
      // test keeps that from being taken for a real plane.
      if (std::fabs(kk) <= 1e-10) return false;
      copy(pl.normal, plane->normal);
      *found_slot = i;
      *found = 1;
      return true;
    };
    bool done = false;
    if (side == 'l' || side == 'b')
      for (int i = at - 1; i >= lo && !done; --i) done = try_slot(i);
    if (side == 'r' || (side == 'b' && !done))
      for (int i = at + 1; i <= hi && !done; ++i) done = try_slot(i);
  }) != 0;
}

int ARC_SPLINE_ask_osc_plane_at_pt_or_raise(char side, OZ_CURVE_struct_s* curve, int size, const double* tols,
                                            curvsamp_s* s, double point[3], PLN3_s* plane, int* flat,
                                            int* found_slot, bool* found) {
  // Turns the return code back into a raise, for code that runs inside a reporting block. Since
  // evaluate is 0, the plane is sought at point as given.
  int slot = -1, got = 0;
  char mark = 'n';
  double parms[3], centre[3], curvature = 0.0;
  if (ARC_SPLINE_ask_approx_osculating_plane_2(side, curve, size, 1, tols, s, 0, 0.0, point, &slot, plane, parms,
                                               centre, &curvature, flat, &mark, found_slot, &got) != 0)
    ARCSPL_RAISE(kDiscrete, "The call to ARC_SPLINE_ask_approx_osculating_plane_2 failed.");
  // found may be null. Without it the caller cannot tell a plane of the curve from a fallback
  // normal.
  if (found) *found = got != 0;
  return 0;
}

}  // extern "C"

namespace arcspl {

// Widens the box by its full diagonal on each side, then scales it. For a flat 3 by 4 box at the
// origin the diagonal is 5, and x runs from -5 to 8 and y from -5 to 9 before scaling. That leaves
// room on a plane set at any tilt through the box.
void projection_box(curvsamp_s* s, double box[6]) {
  if (!s) ARCSPL_RAISE(kDiscrete, "The discrete curve is not available.");
  OPTCRV_curvsamp_box_3d(s, box);
  // The diagonal has to be computed before the loop, which overwrites the corners it is taken
  // from.
  const double diagonal = std::sqrt((box[3] - box[0]) * (box[3] - box[0]) + (box[4] - box[1]) * (box[4] - box[1]) +
                                    (box[5] - box[2]) * (box[5] - box[2]));
  for (int i = 0; i < 3; ++i) {
    box[i] = (box[i] - diagonal) * pxsfac[0];
    box[i + 3] = (box[i + 3] + diagonal) * pxsfac[0];
  }
}

// The caller owns the returned sheet; both callers here put it into a ScratchEntity holder. A null
// point places the plane through the origin.
int projection_sheet(curvsamp_s* s, const double point[3], const double normal[3]) {
  double box[6];
  projection_box(s, box);
  const double origin[3] = {0, 0, 0}, no_x[3] = {0, 0, 0};
  int sheet = 0;
  // Creation is checked twice, by its code and by the tag, so the value returned is never 0.
  if (Vorn::Error::KernelCode([&] {
        return GEN_VXTPAD_create_kv_plane(point ? point : origin, normal, no_x, 'u', box, &sheet);
      }) != 0 ||
      sheet == 0)
    ARCSPL_RAISE(kDiscrete, "The 1st call to GEN_VXTPAD_create_kv_plane failed.");
  return sheet;
}

}  // namespace arcspl

extern "C" {

// Takes the unsigned curvature and centre from the sample about t and derives the sign from the
// side on which the centre lies. With project set, the size comes from the projected curve and the
// sign still from the space curve. A sheet or record passed in is used again, which saves building
// them at each parameter.
void ARC_SPLINE_ask_signed_curvature_of_curve(const double* tols, tag_t curve_tag, OZ_CURVE_struct_s* curve,
                                              curvsamp_s* s, int project, const double plane_point[3],
                                              const double view[3], tag_t* plane, void** projection, double t,
                                              EVM_curv_eval_data_s* eval, double centre[3], double normal[3],
                                              double centre_vector[3], double* signed_curvature, bool* perpendicular,
                                              bool* parallel, int* status) {
  // The outputs are cleared first, so after a failure they hold zeros or what was reached, and
  // status tells which.
  eval->t = t;
  std::fill_n(eval->point, 3, 0.0);
  std::fill_n(eval->d1, 3, 0.0);
  std::fill_n(eval->d2, 3, 0.0);
  std::fill_n(centre, 3, 0.0);
  std::fill_n(normal, 3, 0.0);
  std::fill_n(centre_vector, 3, 0.0);
  *signed_curvature = 0.0;
  *perpendicular = *parallel = false;
  // The sheet and record made here: the sheet goes to the caller's slot when
  // there is one, the record is freed at the end.
  Vorn::ScratchEntity made_sheet;
  Vorn::PoolArray<OPTCRV_proj_curve_s> made_record;
  *status = VORN_REPORT_AND_CONTINUE({
    if (!curve) ARCSPL_RAISE(kDiscrete, "The curve geometry is not available.");
    int sheet = plane ? static_cast<int>(*plane) : 0;
    OPTCRV_proj_curve_s* record = projection ? static_cast<OPTCRV_proj_curve_s*>(*projection) : nullptr;
    if (project) {
      if (sheet == 0) {
        // A sheet made here is handed to the caller's slot only at the very end of the block; if
        // something raises before that, it stays with its holder.
        made_sheet.reset(projection_sheet(s, plane_point, view));
        sheet = made_sheet.get();
      }
      if (!record) {
        // The record stays in this function and is not written to the caller's projection slot, so
        // a caller wanting to share one has to make it.
        made_record.reset(OPTCRV_fillin_proj_curve(2, 1, sheet, curve_tag, nullptr, t, view, nullptr, tols));
        record = made_record.get();
      }
    }
    double e[9];
    evcrve(curve, 2, t, e);
    copy(e, eval->point);
    copy(e + 3, eval->d1);
    copy(e + 6, eval->d2);
    double T[3];
    copy(eval->d1, T);
    if (VEC3_unitize(T, 1e-10, nullptr, T) != 0)
      ARCSPL_RAISE(kDiscrete, "The input curve is singular: It has zero derivative vector.");
    double point[3], parms[3], kappa = 0.0;
    copy(eval->point, point);
    int slot = -1, flat = 0, found_slot = -1, found = 0;
    char mark = 'n';
    PLN3_s pl;
    if (ARC_SPLINE_ask_approx_osculating_plane_2('r', curve, 5, -1, tols, s, 1, t, point, &slot, &pl, parms, centre,
                                                 &kappa, &flat, &mark, &found_slot, &found) != 0)
      ARCSPL_RAISE(kDiscrete, "The 1st call to ARC_SPLINE_ask_approx_osculating_plane_2 failed.");
    // The normal faces the viewer, so that the sign tells the turn as seen
    // along the view vector.
    copy(pl.normal, normal);
    if (dot(normal, view) < 0.0) scale(normal, -1.0, normal);
    const double b = std::sin(tols[2] * kDegree);
    if (!flat) {
      *perpendicular = VEC3_is_perpendicular(normal, view, b);
      *parallel = VEC3_is_parallel(T, view, b);
    }
    int u = 0;
    if (std::fabs(kappa) > 1e-10) {
      // With T along +x, normal +z and the centre 2 above the point in y, the cross product has z
      // = 2, so the sign is +1 and the curvature +0.5. A centre 2 below gives -0.5.
      difference(centre, eval->point, centre_vector);
      double c[3];
      cross(T, centre_vector, c);
      const double side = dot(c, normal);
      u = side > 1e-10 ? 1 : (side < -1e-10 ? -1 : 0);
    }
    if (!project) {
      *signed_curvature = u * kappa;
    } else if (!*parallel) {
      // The curve's foot on the section plane along the view vector, with
      // the derivatives of the projected curve.
      record->parameter = t;
      EVM_curv_eval_data_s at;
      EVM_surf_eval_data_s on;
      double pd1[3], pd2[3], distance = 0.0;
      int face = 0, surface = 0, failure = 0, stop = 0;
      bool along = false, second = false;
      // Delivers the foot on the sheet in on and the first and second derivatives of the projected
      // curve in pd1 and pd2.
      OPTCRV_wb_proj_point_sheet(record, 2, &at, &on, pd1, pd2, &face, &surface, &distance, &along, &second,
                                 &failure, &stop);
      if (failure != 0 || stop != 0) ARCSPL_RAISE(kDiscrete, "The 1st call to OPTCRV_wb_proj_point_sheet failed.");
      // The foot and its derivatives are put in the form of a curve evaluation, so that the
      // ordinary curvature routine can be used on the projection.
      EVM_curv_eval_data_s projected{};
      projected.t = t;
      copy(on.point, projected.point);
      copy(pd1, projected.d1);
      copy(pd2, projected.d2);
      *signed_curvature = u * EVM_eval_curv_curvature(&projected);
    }
    if (plane && made_sheet.get()) *plane = static_cast<tag_t>(made_sheet.release());
  }) != 0;
}

}  // extern "C"

extern "C" {

// Gives each slot a normal, a centre vector and a code: 0 for a plane not standing upright on xy,
// 1 for an upright one, 2 when the tangent also runs along z. longest is then the longest run of
// code 0, and best the slot in it whose plane is closest to xy. Without codes both stay at -1. The
// arrays are indexed by slot and belong to the caller on success.
int ARC_SPLINE_ask_sample_of_osc_planes_of_curve(const double* tols, int want_codes, tag_t curve_tag,
                                                 OZ_CURVE_struct_s* curve, int project, curvsamp_s** sample,
                                                 double** centre_vectors, double** normals, int** codes,
                                                 int longest[2], int* best) {
  *centre_vectors = nullptr;
  *normals = nullptr;
  if (codes) *codes = nullptr;
  longest[0] = longest[1] = -1;
  *best = -1;
  // Tells a sample made here from one passed in, since only the former may be freed on failure.
  bool made = false;
  // The section plane z = 0 and the projection record of a projected survey;
  // the arrays go to the caller when the survey succeeds.
  Vorn::ScratchEntity sheet;
  Vorn::PoolArray<OPTCRV_proj_curve_s> record;
  Vorn::PoolArray<double> made_centre_vectors, made_normals;
  Vorn::PoolArray<int> made_codes;
  const int failed = VORN_REPORT_AND_CONTINUE({
    if (!curve) ARCSPL_RAISE(kDiscrete, "The curve geometry is not available.");
    if (!*sample) {
      double full[6] = {tols[0], tols[1]};
      OPTCRV_ask_tols(6, full);
      OPTCRV_ask_discrete_curv_with_post_process(curve, 0, 1, 1, 1, 1, full, sample);
      if (!*sample) ARCSPL_RAISE(kDiscrete, "The call to OPTCRV_ask_discrete_curv_with_post_process failed.");
      made = true;
    }
    curvsamp_s* s = *sample;
    const int cap = s->capacity;
    made_centre_vectors.reset(static_cast<double*>(SM_calloc(3 * std::size_t(cap), sizeof(double))));
    made_normals.reset(static_cast<double*>(SM_calloc(3 * std::size_t(cap), sizeof(double))));
    if (want_codes && codes) made_codes.reset(static_cast<int*>(SM_calloc(std::size_t(cap), sizeof(int))));
    const double z[3] = {0.0, 0.0, 1.0}, b = std::sin(tols[2] * kDegree);
    if (project) {
      const double origin[3] = {0.0, 0.0, 0.0};
      // One sheet and one record serve all slots; the call in the loop finds them present and
      // makes none of its own.
      sheet.reset(projection_sheet(s, origin, z));
      record.reset(OPTCRV_fillin_proj_curve(2, 1, sheet.get(), curve_tag, nullptr, s->parms[s->first], z, nullptr,
                                            tols));
    }
    tag_t plane = static_cast<tag_t>(sheet.get());
    void* projection = record.get();
    const double flat = OPTCRV_ask_dist_to_detect_flat(curve);
    for (int i = s->first; i <= s->last; ++i) {
      double left[3], right[3], angle = 0.0;
      OPTCRV_eval_left_and_right_tans_of_curve(curve, s->parms[i], flat, 1, left, right);
      double* n = made_normals.get() + 3 * i;
      double* cv = made_centre_vectors.get() + 3 * i;
      int code = 0;
      // A result of -1 takes the smooth branch. Any other marks a corner, where left and right
      // tangent differ and span the plane themselves.
      if (ARC_SPLINE_ask_bisector_of_inscribed_angle(left, right, xyz(s->points[i]), nullptr, tols[2], nullptr,
                                                     &angle) == -1) {
        EVM_curv_eval_data_s eval;
        double centre[3], k = 0.0;
        bool perpendicular = false, parallel = false;
        int st = 0;
        // The normal and centre vector are written straight into the slot's place in the two
        // arrays.
        ARC_SPLINE_ask_signed_curvature_of_curve(tols, curve_tag, curve, s, project, nullptr, z, &plane, &projection,
                                                 s->parms[i], &eval, centre, n, cv, &k, &perpendicular, &parallel, &st);
        if (st != 0) ARCSPL_RAISE(kDiscrete, "The call to ARC_SPLINE_ask_signed_curvature_of_curve failed.");
        // A plane holding a tangent along z has its normal across z, also
        // on a flat neighbourhood, where the perpendicular test is skipped.
        if (parallel || (perpendicular && VEC3_is_parallel(eval.d1, z, b)))
          code = 2;
        else if (perpendicular)
          code = 1;
      } else {
        bool parallel = false, in_plane = false;
        OPTCRV_ask_osc_plane_of_curve_at_corner(tols[2], z, left, right, n, &parallel, &in_plane);
        // A corner has no circle, so its centre vector is zero; its code is 0 or 1 and never 2.
        std::fill_n(cv, 3, 0.0);
        code = VEC3_is_perpendicular(n, z, b) ? 1 : 0;
      }
      if (want_codes && codes) made_codes[i] = code;
    }
    if (!(want_codes && codes)) return;
    // The longest run of code 0 by chord length.
    const int* c = made_codes.get();
    double best_len = -1.0;
    int first_start = -1, first_end = -1;
    double first_len = 0.0;
    for (int i = s->first; i <= s->last;) {
      if (c[i] != 0) {
        ++i;
        continue;
      }
      const int a = i;
      double len = 0.0;
      // Extends the run while the next slot has code 0. A run of one slot has length 0 and still
      // beats the starting value of -1.
      while (i + 1 <= s->last && c[i + 1] == 0) {
        len += distance(s->points[i + 1], s->points[i]);
        ++i;
      }
      // The run at the first slot is remembered, as it may turn out to be the second half of a run
      // through the seam.
      if (a == s->first) first_start = a, first_end = i, first_len = len;
      if (len > best_len) best_len = len, longest[0] = a, longest[1] = i;
      double joined = len;
      // With slots 0 .. 10 and code 0 at 0 .. 2 and 8 .. 10, the joined run is reported as 8, 2,
      // its start above its end. The first and last slots are the same point, so the two lengths
      // add up without a gap. A run covering the whole sample is not joined to itself.
      if (i == s->last && a != s->first && first_start == s->first && closing_sample_periodic(s)) {
        joined += first_len;
        if (joined > best_len) best_len = joined, longest[0] = a, longest[1] = first_end;
      }
      // The inner loop stops on the last slot of the run, so this step is needed to move past it.
      ++i;
    }
    if (longest[0] < 0) return;
    double top = -1.0;
    const int count = OPTCRV_curvsamp_ask_num_of_slots_in_range(s, longest[0], longest[1]);
    for (int k = 0, i = longest[0]; k < count; ++k) {
      // The z part of a unit normal is 1 for a plane parallel to xy and 0 for an upright one. Of
      // equal values the later slot wins.
      const double v = std::fabs(made_normals[3 * i + 2]);
      if (v >= top) top = v, *best = i;
      int previous = i, next = i;
      // Stepping by neighbour instead of by i + 1 carries the walk over the seam when the run
      // starts above its end.
      OPTCRV_curvsamp_ask_adjacent_slots(i, 0, 1, s, &previous, &next);
      i = next;
    }
  }) != 0;
  // The three arrays were not handed over yet, so their outputs are still null; the sample goes
  // only if it was made here.
  if (failed) {
    if (made) {
      OPTCRV_curvsamp_free(*sample, 0);
      *sample = nullptr;
    }
    longest[0] = longest[1] = -1;
    *best = -1;
    return 1;
  }
  *centre_vectors = made_centre_vectors.release();
  *normals = made_normals.release();
  // Without want_codes nothing was put into the holder, and the caller's pointer stays null.
  if (codes) *codes = made_codes.release();
  return 0;
}

}  // extern "C"
