// Cusps of B-curves and the smoothing of their corners by cubic bridges.

#include <algorithm>
#include <cmath>
#include <vector>

#include "curve_samples/common/optcrv_internal.h"
#include "docshape/gen_vxtpad.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/vec.h"
#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_cusp.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_fit.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_sided.h"
#include "curve_samples/optcrv_trim.h"
#include "reckon/entity.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Detects cusps of B-curves and replaces a corner with two cubic bridges that share one tangent.
// Detection walks the interior knots and judges each by the poles around it, then by derivatives
// on both sides. Smoothing finds the knot nearest the given point, cuts out a stretch around it,
// fits the bridges and joins them to trimmed copies of the rest; a corner at the ends of a closed
// curve takes a separate path. The caller's tag is replaced only once the pieces have joined.
// Poles lie four doubles apart, and distances use the first three.
const double* pole(const BCURVE_DATA* d, int i) { return d->poles + 4 * i; }

// Arc length of [t0, t1] with the record's interval set for the measure.
double length_of(OZ_CURVE_struct_s* c, double t0, double t1) {
  // The record's own interval comes back also when the measure fails.
  struct Restore {
    OZ_CURVE_struct_s* c;
    double saved[2];
    // Runs on a raise too, so the caller's record never keeps the narrowed interval.
    ~Restore() {
      c->range[0] = saved[0];
      c->range[1] = saved[1];
    }
  } restore{c, {c->range[0], c->range[1]}};
  // The second entry is a length, not an end: [2, 5] is stored as {2, 3}. OPTCRV_ask_arc_length
  // takes no limits, so the record is the only way to pass them.
  c->range[0] = t0;
  c->range[1] = t1 - t0;
  return OPTCRV_ask_arc_length(c, 0);
}

// The point is taken at t itself but the tangent slightly to one side. At a corner the derivative
// depends on the side, so the sign of offset chooses which piece of the curve is meant.
void point_and_tangent(OZ_CURVE_struct_s* c, double t, double offset, double p[3], double tangent[3]) {
  double e[6];
  if (evcrve(c, 0, t, e) != 0) OPTCRV_RAISE("The curve evaluation failed.");
  copy(e, p);
  if (evcrve(c, 1, t + offset, e) != 0) OPTCRV_RAISE("The curve evaluation failed.");
  if (VEC3_unitize(e + 3, 1e-10, nullptr, tangent) != 0) OPTCRV_RAISE("The curve evaluation failed.");
}

// A cubic from a to b with the end slopes; plain interpolation when the
// slopes are refused.
tag_t bridge(const double a[3], const double b[3], const double sa[3], const double sb[3]) {
  const double pts[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
  const double parms[2] = {0, 1};
  const double slopes[6] = {sa[0], sa[1], sa[2], sb[0], sb[1], sb[2]};
  const int sizes[3] = {3, 0, 2}, options[3] = {1, 0, 1}, used[2] = {1, 1};
  tag_t tag = 0;
  int fail = 1;
  BCRVFIT_thru_pts_endslopes(sizes, options, pts, parms, slopes, used, &tag, &fail);
  // Both conditions must hold: a zero failure code without a tag is treated as refused as well.
  if (fail == 0 && tag != 0) return tag;
  // Any curve left by the refused fit is dropped before the second fit writes into the same
  // variable.
  EVM_free_wb_curve(&tag);
  // Same points and parameters without slopes, so the piece still closes the gap but no longer
  // follows the requested end tangents.
  BCRVFIT_thru_pts(sizes, options, pts, parms, &tag, &fail);
  if (fail != 0 || tag == 0) OPTCRV_RAISE("The call to BCRVFIT_thru_pts failed.");
  return tag;
}

// A copy of the curve trimmed to [t0, t1] (across the seam of a closed
// curve for t0 > t1).
tag_t trimmed_copy(tag_t curve, double t0, double t1, double tol) {
  // Trimming changes a curve in place, and the original is still needed for further pieces and as
  // the result if joining fails.
  CurveTag copy(GEN_VXTPAD_curve_copy_asleep(curve));
  if (copy.get() == 0) OPTCRV_RAISE("There is no bcurve.");
  tag_t t = copy.get();
  const double range[2] = {t0, t1};
  OPTCRV_trim_bcurve(&t, range, tol);
  return copy.release();
}

// Joins the pieces into one entity; 0 when they do not join.
tag_t combine(std::vector<tag_t> pieces, double tol) {
  tag_t joined = 0;
  // The pieces may miss each other by up to twice the tolerance. A zero result is not raised;
  // callers take it as "leave the curve alone".
  if (GEN_VXTPAD_combine_curves(static_cast<int>(pieces.size()), pieces.data(), 10, 2 * tol, &joined) > 0) return 0;
  return joined;
}

// Settles the bridge length and a margin v that keeps the remaining stretch from becoming a
// sliver. With tol 0.01, a length of 1 gives v = 0.02, a length of 0.04 gives v = 0.01, and a
// length of 0 is replaced by 0.1 with v = 0.02.
void bridge_lengths(double tol, double* length, double* v) {
  *v = 2 * tol;
  if (*length > tol)
    *v = std::min(2 * tol, *length / 4);
  else
    *length = 10 * tol;
}

}  // namespace

extern "C" {

// Stops at the first cusp found. The first and last knots of the list are skipped, so a list of
// five tests indices 1 to 3 and each tested knot has a neighbour on both sides. False alone does
// not mean "no cusp": failure must be read too. tols[1] is an angle in degrees.
bool OPTCRV_ask_whether_bcurve_has_cusp(const double* tols, OZ_CURVE_struct_s* curve, double* cusp_parm,
                                        Point3* cusp_point, int* failure) {
  *cusp_parm = 0.0;
  *cusp_point = Point3{};
  *failure = 0;
  // Raised outside the guarded block, so a null curve reaches the caller as a raise and not
  // through failure.
  if (!curve) OPTCRV_RAISE("The curve geometry is missing.");
  if (curve->type != OZ_CURVE_BCURVE) return false;
  bool cusp = false;
  if (VORN_REPORT_AND_CONTINUE({
        const bool closed = OPTCRV_curve_is_closed(curve, tols, 0);
        double limits[2];
        evcrvp(curve, limits);
        int index, count;
        Vorn::PoolArray<KNOT_DATA> knots;
        if (OPTCRV_ask_nearest_knot_to_parm(curve, limits[0], &index, &count, knots.out()) != 0 || count < 1)
          OPTCRV_RAISE("The call to OPTCRV_ask_nearest_knot_to_parm failed.");
        const double sine = sin_deg(tols[1]);
        for (int k = 1; k + 1 < count && !cusp; ++k) {
          int fail = 0;
          cusp = OPTCRV__ask_whether_there_is_cusp_at_a_knot(tols[0], sine, curve, closed, limits, k, knots.get(),
                                                             cusp_point, &fail);
          if (fail) OPTCRV_RAISE("The call to OPTCRV__ask_whether_there_is_cusp_at_a_knot failed.");
          if (cusp) *cusp_parm = knots[k].value;
        }
      }) != 0) {
    *failure = 1;
    return false;
  }
  return cusp;
}

// Index must have a neighbour on each side, because both adjacent knots are read. Knots of
// multiplicity below order - 1 are dismissed at once: for a cubic, order 4, that means below 3. At
// full multiplicity the curve passes through a pole, which is why the test can work on poles. Ends
// of an open curve are dismissed as well.
bool OPTCRV__ask_whether_there_is_cusp_at_a_knot(double tol, double sine, OZ_CURVE_struct_s* curve, bool closed,
                                                 const double limits[2], int index, const KNOT_DATA* knots,
                                                 Point3* cusp_point, int* failure) {
  *failure = 0;
  bool cusp = false;
  if (VORN_REPORT_AND_CONTINUE({
        const auto* d = static_cast<const BCURVE_DATA*>(curve->data);
        const double u = knots[index].value;
        if (knots[index].multiplicity < d->order - 1) return;
        if (!closed && (std::fabs(u - limits[0]) <= 1e-10 || std::fabs(u - limits[1]) <= 1e-10)) return;
        double q[3];
        if (evcrve(curve, 0, u, q) != 0) OPTCRV_RAISE("The curve evaluation failed.");
        int t = -1;
        double best = 1e300;
        for (int i = 0; i < d->num_poles; ++i) {
          const double g = distance2(q, pole(d, i));
          if (g < best) {
            best = g;
            t = i;
          }
          // A practically exact hit ends the scan, so in a run of coincident poles the first one
          // is kept.
          if (g < 1e-19) break;
        }
        if (t < 0) OPTCRV_RAISE("Something is wrong in the de Boor control points.");
        int before, after;
        OPTCRV__ask_distinct_poles_around_pole(tol, t, d, &before, &after);
        if (before < 0 || after < 0 || distance(q, pole(d, t)) > tol) return;
        if (after - before - 1 > 2) {
          // The count after - before - 1 is the size of the run of coincident poles. With before 3
          // and after 7, poles 4, 5 and 6 are stacked, and three are enough for a cusp.
          cusp = true;
        } else {
          double a[3], b[3];
          difference(pole(d, t), pole(d, before), a);
          difference(pole(d, after), pole(d, t), b);
          // Parallel alone would also match a straight passage; the negative dot product picks out
          // the reversal. Legs (1,0,0) and (-2,0,0) give a cusp, while (1,0,0) and (0,1,0) form a
          // corner that this test passes on.
          if (length(a) <= tol || length(b) <= tol || (VEC3_is_parallel(a, b, sine) && dot(a, b) < 0)) {
            cusp = true;
          } else {
            const double gap = std::min(u - knots[index - 1].value, knots[index + 1].value - u);
            // Half the shorter neighbouring span keeps both evaluations inside their own spans.
            // Spans of length 1 give 1e-8, and a span of 1e-9 gives 5e-10.
            const double h = std::min(0.5 * gap, 1e-8);
            double l[6], r[6];
            if (evcrve(curve, 1, u - h, l) != 0 || evcrve(curve, 1, u + h, r) != 0)
              OPTCRV_RAISE("The curve evaluation failed.");
            cusp = VEC3_is_parallel(l + 3, r + 3, sine) && dot(l + 3, r + 3) < 0;
          }
        }
        if (cusp) *cusp_point = Point3{pole(d, t)[0], pole(d, t)[1], pole(d, t)[2]};
      }) != 0) {
    *failure = 1;
    return false;
  }
  return cusp;
}

// Walks outward from the pole and skips those within tol of it. If poles 4 and 5 coincide and
// index is 5, the results are 3 and 6. A side without a distinct pole stays -1, which the cusp
// test takes as no cusp.
void OPTCRV__ask_distinct_poles_around_pole(double tol, int index, const BCURVE_DATA* d, int* before, int* after) {
  *before = *after = -1;
  for (int i = index - 1; i >= 0 && *before < 0; --i)
    if (distance(pole(d, i), pole(d, index)) > tol) *before = i;
  for (int i = index + 1; i < d->num_poles && *after < 0; ++i)
    if (distance(pole(d, i), pole(d, index)) > tol) *after = i;
}

// Returns 0 both when the corner was smoothed and when there was nothing to do, so only a changed
// tag shows that a new curve exists. Nonzero reports a failure inside the guarded block.
int OPTCRV_smooth_point_of_bcurve(const double* tols, double length, const double point[3], tag_t* tag) {
  const double tol = tols[0];
  Curve c(evcrvu(*tag));
  if (!c || c.get()->type != OZ_CURVE_BCURVE) return 0;
  double lim[2], start[3], end[3];
  evcrvp(c.get(), lim);
  // Closure is judged with five times the tolerance, the same value the seam routine uses, so both
  // agree on what is closed.
  const double closure[2] = {5 * tol, tols[1]};
  const bool closed = OPTCRV_curve_is_closed(c.get(), closure, 0);
  if (evcrve(c.get(), 0, lim[0], start) != 0 || evcrve(c.get(), 0, lim[1], end) != 0)
    OPTCRV_RAISE("The curve evaluation failed.");
  double t, near[3], tangent[3], distance;
  if (OPTCRV_ask_min_data_pt_to_curve(2, *tag, point, &t, near, tangent, &distance) != 0)
    ERROR_internal(__FILE__, __LINE__, "The call to OPTCRV_ask_min_data_pt_to_curve failed.");
  if (Vorn::Math::distance(near, start) <= tol || Vorn::Math::distance(near, end) <= tol) {
    // The record is let go first, because the seam routine loads the curve again and may free the
    // entity behind the tag.
    c.reset();
    return closed ? OPTCRV__smooth_seam_of_closed_bcurve(tols, length, tag) : 0;
  }
  int index, count;
  Vorn::PoolArray<KNOT_DATA> knots;
  if (OPTCRV_ask_nearest_knot_to_parm(c.get(), t, &index, &count, knots.out()) != 0)
    OPTCRV_RAISE("The call to OPTCRV_ask_nearest_knot_to_parm failed.");
  // Spans on both sides are needed for the bridges, so an end knot is left alone.
  if (index <= 0 || index + 1 >= count) return 0;
  const double s = knots[index].value;
  double at_s[3];
  // The nearest knot may still be far from the place asked for; the curve is then unchanged.
  if (evcrve(c.get(), 0, s, at_s) != 0 || Vorn::Math::distance(at_s, near) > tol) return 0;
  double left[3], right[3], mean[3];
  OPTCRV_eval_left_and_right_tans_of_curve(c.get(), s, OPTCRV_ask_dist_to_detect_flat(c.get()), 1, left, right);
  // Tangents already pointing the same way mean there is no corner to smooth.
  if (VEC3_is_parallel(left, right, sin_deg(tols[1])) && dot(left, right) > 0) return 0;
  sum(left, right, mean);
  // The bisecting direction of tangents (1,0,0) and (0,1,0) is about (0.707, 0.707, 0). Exactly
  // opposite tangents add up to zero and have no bisector, so such a point is left as it is.
  if (VEC3_unitize(mean, 1e-10, nullptr, mean) != 0) return 0;
  // These outlive the guarded block, so the result can be handed over after it. In the block w and
  // B start at the neighbouring knots and move towards s when the arc is longer than v + length.
  // With w = 2, s = 4, an arc of 10 and a length of 1, w becomes 4 - 0.1 * 2 = 3.8; the step is
  // proportional in parameter, so the arc is met only approximately.
  CurveTag b1, b2, joined;
  const int rc = VORN_REPORT_AND_CONTINUE({
    double v;
    bridge_lengths(tol, &length, &v);
    double w = knots[index - 1].value, B = knots[index + 1].value;
    const double F = length_of(c.get(), w, s), G = length_of(c.get(), s, B);
    if (F > v + length) w = s - (length / F) * (s - w);
    if (G > v + length) B = s + (length / G) * (B - s);
    double pw[3], tw[3], pb[3], tb[3];
    point_and_tangent(c.get(), w, 1e-10, pw, tw);
    point_and_tangent(c.get(), B, -1e-10, pb, tb);
    b1.reset(bridge(pw, at_s, tw, mean));
    b2.reset(bridge(at_s, pb, mean, tb));
    // The curve outside [w, B] is kept: across the seam on a closed curve,
    // as two pieces on an open one.
    std::vector<CurveTag> kept;
    std::vector<tag_t> pieces;
    if (closed) {
      // From B to w means across the old seam. The order is b2, the kept part, then b1, so the new
      // curve starts and ends at the smoothed corner.
      kept.emplace_back(trimmed_copy(*tag, B, w, tol));
      pieces = {b2.get(), kept[0].get(), b1.get()};
    } else {
      // Skipped when w is the start of the curve, where the piece would have no extent.
      if (w > lim[0] + 1e-10) kept.emplace_back(trimmed_copy(*tag, lim[0], w, tol));
      pieces.clear();
      if (!kept.empty()) pieces.push_back(kept.back().get());
      pieces.push_back(b1.get());
      pieces.push_back(b2.get());
      if (B < lim[1] - 1e-10) {
        kept.emplace_back(trimmed_copy(*tag, B, lim[1], tol));
        pieces.push_back(kept.back().get());
      }
    }
    joined.reset(combine(pieces, tol));
  }) != 0;
  // The record goes before the entity it was loaded from is freed below.
  c.reset();
  // Zero means the pieces did not join or something was raised; the caller's curve is then still
  // intact.
  if (joined.get() != 0) {
    EVM_free_wb_curve(tag);
    *tag = joined.release();
  }
  return rc;
}

// Also usable on its own, so it checks type and closure again. A curve that is not a closed
// B-curve is left alone with result 0.
int OPTCRV__smooth_seam_of_closed_bcurve(const double* tols, double length, tag_t* tag) {
  const double tol = tols[0];
  Curve c(evcrvu(*tag));
  if (!c || c.get()->type != OZ_CURVE_BCURVE) return 0;
  const double closure[2] = {5 * tol, tols[1]};
  if (!OPTCRV_curve_is_closed(c.get(), closure, 0)) return 0;
  // The seam is the midpoint of both end points, since they may differ within the closure
  // tolerance. The cuts g and h start at the first and last inner knots and move towards the seam
  // on long arcs: with a = 0, g = 2, an arc of 8 and a length of 1, g becomes 0.25. Joining runs
  // from seam to g, g to h, then h to seam, so the seam stays in place.
  CurveTag ba, bb, joined;
  const int rc = VORN_REPORT_AND_CONTINUE({
    double v;
    bridge_lengths(tol, &length, &v);
    double lim[2], pa[3], pb[3], seam[3], ta[3], tb[3], mean[3];
    evcrvp(c.get(), lim);
    const double a = lim[0], b = lim[1];
    point_and_tangent(c.get(), a, 1e-10, pa, ta);
    point_and_tangent(c.get(), b, -1e-10, pb, tb);
    sum(pa, pb, seam);
    scale(seam, 0.5, seam);
    if (VEC3_is_parallel(ta, tb, sin_deg(tols[1])) && dot(ta, tb) > 0) return;
    sum(ta, tb, mean);
    if (VEC3_unitize(mean, 1e-10, nullptr, mean) != 0) return;
    int first, last, count;
    Vorn::PoolArray<KNOT_DATA> knots;
    if (OPTCRV_ask_knots_of_natural_domain(c.get(), &first, &last, &count, knots.out()) != 0 || last - first < 1)
      OPTCRV_RAISE("The call to OPTCRV_ask_knots_of_natural_domain failed.");
    double g = knots[first + 1].value, h = knots[last - 1].value;
    const double ua = length_of(c.get(), a, g), ub = length_of(c.get(), h, b);
    if (ub > v + length) h = b - (length / ub) * (b - h);
    if (ua > v + length) g = a + (length / ua) * (g - a);
    double ph[3], th[3], pg[3], tg[3];
    point_and_tangent(c.get(), h, 1e-10, ph, th);
    point_and_tangent(c.get(), g, -1e-10, pg, tg);
    ba.reset(bridge(ph, seam, th, mean));
    bb.reset(bridge(seam, pg, mean, tg));
    CurveTag kept(trimmed_copy(*tag, g, h, tol));
    joined.reset(combine({bb.get(), kept.get(), ba.get()}, tol));
  }) != 0;
  c.reset();
  // As in OPTCRV_smooth_point_of_bcurve, the old curve is freed only once its replacement exists.
  if (joined.get() != 0) {
    EVM_free_wb_curve(tag);
    *tag = joined.release();
  }
  return rc;
}

}  // extern "C"
