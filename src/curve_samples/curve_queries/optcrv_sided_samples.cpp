// Sided curvatures of samples at their slots, from the curve's derivatives
// or estimated from the neighbouring slots, and osculating planes beside a
// slot and at the corner next to it.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "curve_samples/common/optcrv_internal.h"
#include "numerics/arcvec.h"
#include "numerics/lsfit.h"
#include "curve_samples/optcrv_angles.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_flats.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_knots.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_shape.h"
#include "curve_samples/optcrv_sided.h"
#include "curve_samples/optcrv_trim.h"
#include "curve_samples/optcrv_turn.h"
#include "reckon/entity.h"

using namespace optcrv;
using namespace Vorn::Math;

namespace {

// The number of samples inside a span for the flatness test; span_flat also calls a span flat when
// this many samples are found straight.
constexpr int kSpanSamples = 3;

// For unit vectors the length of the cross product is the sine of the angle between them. The dot
// product rules out opposite vectors, which have the same small sine. A vector too short to
// unitize gives false.
bool parallel(const double* a, const double* b, double sine) {
  double c[3], ua[3], ub[3];
  if (VEC3_unitize(a, 1e-10, nullptr, ua) != 0 || VEC3_unitize(b, 1e-10, nullptr, ub) != 0) return false;
  cross(ua, ub, c);
  return length(c) <= sine && dot(ua, ub) > 0.0;
}

// Radius of the circle through three points; false when there is none.
bool circle_radius(const Point3& a, const Point3& b, const Point3& c, const double* tols, double* radius) {
  // The radius is left untouched on a false return. The negated comparison also turns away a NaN
  // radius.
  MTX4_s frame;
  EVC_arc_data_s arc;
  int status = 1;
  ARC_SPLINE_cre_circle_thru_3_points_3d(xyz(a), xyz(b), xyz(c), tols, &frame, &arc, &status);
  if (status != 0 || !(arc.radius > 0.0)) return false;
  *radius = arc.radius;
  return true;
}

// Index 0 is the first span of a pair and 1 the second. A set rules flag marks the span whose flat
// result outweighs the other's.
struct SpanResult {
  bool flat[2] = {false, false}, rules[2] = {false, false};
  double curv[2] = {0.0, 0.0};
  int circle = 0;
};

// The count stops at right_end, so the span test cannot look past the window even where the sample
// goes on.
SpanResult span_test(OZ_CURVE_struct_s* curve, const curvsamp_s* w, int right_end, int index, const double* tols) {
  SpanResult r;
  OPTCRV__ask_sided_curvature_at_span(curve, right_end + 1, w->points, w->parms, index, kSpanSamples, 0, tols,
                                      &r.flat[0], &r.flat[1], &r.curv[0], &r.curv[1], &r.circle, &r.rules[0],
                                      &r.rules[1]);
  return r;
}

// A side of one span reads the first span of its test.
void one_span_side(const SpanResult& r, bool* flat, double* curvature) {
  *flat = (r.flat[0] && !r.rules[1]) || r.rules[0];
  *curvature = *flat ? 0.0 : r.curv[0];
}

// The span's flatness (also when every interior sample is straight) and
// its curvature from sagitta and chord.
bool span_flat(OZ_CURVE_struct_s* curve, const double* crit, int samples, int method, const Point3* pts,
               const double* parms, int i, double* curvature) {
  int zero = 0;
  bool start_zero, end_zero, sagitta_ok, chord_flat;
  double sagitta = 0.0;
  bool flat = OPTCRV_ask_is_span_flat(curve, crit, samples, method, parms[i], parms[i + 1], &zero, &start_zero,
                                      &end_zero, &sagitta_ok, &sagitta, &chord_flat);
  // Without the check on samples, a request for no samples would match a zero count and make the
  // span flat.
  flat = flat || (samples > 0 && zero == samples);
  *curvature = OPTCRV_ask_curvature_from_sagitta_and_chord(sagitta, distance(pts[i], pts[i + 1]));
  return flat;
}

// Least-squares plane of count slots about slot: origin the slot's point,
// unit normal; *straight when the points admit no plane (normal zero).
void sided_ls_plane(curvsamp_s* s, int count, int slot, PLN3_s* plane, bool* straight) {
  *straight = false;
  // The count is shared between the two sides: 7 gives three slots each way, and the minimum of
  // one keeps three slots in play.
  const int half = std::max(1, count / 2);
  int left = slot, right = slot;
  OPTCRV_curvsamp_ask_adjacent_slots(slot, half, half, s, &left, &right);
  std::vector<double> pts;
  const int n = OPTCRV_curvsamp_ask_num_of_slots_in_range(s, left, right);
  // Steps go through the adjacent-slot query instead of adding one, so a range that crosses the
  // seam of a periodic sample, where left is above right, is followed in order.
  for (int k = 0, i = left; k < n; ++k) {
    pts.push_back(s->points[i].x);
    pts.push_back(s->points[i].y);
    pts.push_back(s->points[i].z);
    int l2, r2;
    OPTCRV_curvsamp_ask_adjacent_slots(i, 0, 1, s, &l2, &r2);
    i = r2;
  }
  double centroid[3], normal[3], dev[3] = {0, 0, 0};
  int status = 1;
  // With fewer than three points the fit is skipped and status keeps its 1, so the slot is
  // reported as straight.
  if (n >= 3) LSFIT_plane_to_points(pts.data(), n, centroid, normal, &status, dev);
  // The plane passes through the slot's own point, not through the centroid of the fit.
  copy(xyz(s->points[slot]), plane->origin);
  std::fill_n(plane->normal, 3, 0.0);
  if (status != 0) {
    *straight = true;
    return;
  }
  copy(normal, plane->normal);
}

}  // namespace

extern "C" {

// Curvatures are first taken from the curve at the slot. From method 2 on they are re-estimated
// from neighbouring slots, while the _drv outputs keep the first values. A kind of 10, 11 or 12
// means zero, one or two slots in the window on that side, 0 means more and -1 that no window was
// used. Failure 1 is the evaluation, 5 an error in the estimate.
void OPTCRV_curvsamp_eval_sided_curvatures(OZ_CURVE_struct_s* curve, curvsamp_s* s, int slot, int ignored, int method,
                                           const double* tols, double tan_left[3], double tan_right[3], bool* g1,
                                           bool* flat_left, bool* flat_right, double* curv_left, double* curv_right,
                                           double* curv_left_drv, double* curv_right_drv, int* kind_left,
                                           int* kind_right, int* failure) {
  (void)ignored;
  std::fill_n(tan_left, 3, 0.0);
  std::fill_n(tan_right, 3, 0.0);
  *g1 = true;
  *flat_left = *flat_right = false;
  *curv_left = *curv_right = *curv_left_drv = *curv_right_drv = 0.0;
  *kind_left = *kind_right = 0;
  *failure = 0;
  if (!s || !in_sample(s, slot)) OPTCRV_RAISE("The input index i0 is invalid.");
  const bool periodic = OPTCRV_curvsamp_is_periodic(s, 0, tols) != 0;
  double bounds[2], point[3], cl = 0, cr = 0, centre_l[3], centre_r[3];
  int continuity = 0, inflection = 0, fail = 0;
  OPTCRV_curvsamp_ask_slot_parm_bounds(s, slot, 1, bounds);
  OPTCRV_evaluate_sided_curv_derivs(curve, periodic, s->parms[slot], 1, bounds, tols, method == 1 ? 1 : 0, point,
                                    tan_left, tan_right, &cl, &cr, centre_l, centre_r, &continuity, &inflection,
                                    &fail);
  if (fail != 0) {
    *failure = 1;
    return;
  }
  *g1 = parallel(tan_left, tan_right, sin_deg(tols[5]));
  *curv_left = *curv_left_drv = std::fabs(cl);
  *curv_right = *curv_right_drv = std::fabs(cr);
  // Methods 0 and 1 stop here and call a side flat when its curvature is practically zero.
  if (method < 2) {
    *kind_left = *kind_right = -1;
    *flat_left = *curv_left < 1e-10;
    *flat_right = *curv_right < 1e-10;
    return;
  }
  // The window may come to use the trimmed sample and curve, so their owners are declared outside
  // the guarded block and live until the method returns.
  CurveTag whole, cut_tag;
  Sample cut;
  Curve cut_curve;
  const int rc = VORN_REPORT_AND_CONTINUE({
    // The window: up to three slots a side, not past a corner.
    const double corner_tols[3] = {tols[0], tols[1], tols[5]};
    const int steps = std::min(3, slot_count(s) - 1);
    int left = slot, right = slot, walked_left = 0, walked_right = 0;
    OPTCRV_curvsamp_walk_to_break(s, periodic, curve, corner_tols, 'l', 0, slot, steps, &left, &walked_left);
    OPTCRV_curvsamp_walk_to_break(s, periodic, curve, corner_tols, 'r', 0, slot, steps, &right, &walked_right);
    auto weaker = [&](int k) { return s->breaks[k] == 0 && OPTCRV_curvsamp_is_weaker_double_corner(curve, 1.0, tols[3], k, s); };
    if (walked_left < steps && walked_left > 0 && weaker(left)) {
      // The walk stopped at a slot that is the weaker half of a double corner, so the window takes
      // one slot more. In a periodic sample the first and last slots are the same place, so
      // stepping back from the first leads to last - 1.
      if (left > s->first)
        --left;
      else if (periodic)
        left = s->last - 1;
    }
    if (walked_right < steps && walked_right > 0 && weaker(right)) {
      // Likewise on the right, where the slot after the last is first + 1.
      if (right < s->last)
        ++right;
      else if (periodic)
        right = s->first + 1;
    }
    curvsamp_s* w = s;
    OZ_CURVE_struct_s* c = curve;
    int at = slot;
    if (left > right) {
      // A left above right means that the window crosses the seam, as with left 8 and right 4 in a
      // periodic sample of slots 0 to 10. The curve is trimmed to that stretch, which gives a
      // sample whose slots rise without a break, so the index arithmetic below works for both
      // cases.
      whole.reset(OPTCRV_ask_tag_from_curve_geom(curve, tols[0]));
      if (whole.get() == 0) OPTCRV_RAISE("Failure to create the curve tag from its geometry.");
      double p1[3], p2[3];
      copy(xyz(s->points[left]), p1);
      copy(xyz(s->points[right]), p2);
      const double trim_tols[2] = {tols[0], tols[1]};
      tag_t made = 0;
      OPTCRV_curvsamp_trim_to_pts(whole.get(), s, p1, p2, trim_tols, &made, cut.slot());
      cut_tag.reset(made);
      if (made == 0 || !cut) OPTCRV_RAISE("Failure to create the trimmed curve.");
      cut_curve.reset(evcrvu(made));
      if (!cut_curve) OPTCRV_RAISE("Failure to create the trimmed curve.");
      w = cut.get();
      c = cut_curve.get();
      left = w->first;
      right = w->last;
      // The trimmed sample has its own numbering, so the slot is found again by position, within
      // the distance tolerance. Failing to find it raises, since the steps below index from it.
      at = -1;
      for (int i = w->first; i <= w->last && at < 0; ++i)
        if (distance2(w->points[i], s->points[slot]) < tols[0] * tols[0]) at = i;
      if (at < 0) OPTCRV_RAISE("The reference point is not in the array as expected.");
    }
    const int dl = at - left, dr = right - at;
    const double circle_tols[2] = {0.001 * tols[0], tols[1]};
    bool centre_failed = false;
    if (dl >= 1 && dr >= 1) {
      // Tests the slot together with its two direct neighbours. If no circle passes through them
      // and either side has two or more slots, both sides are reported flat.
      double r;
      centre_failed = !circle_radius(w->points[at - 1], w->points[at], w->points[at + 1], circle_tols, &r);
    }
    *kind_left = dl == 0 ? 10 : dl == 1 ? 11 : dl == 2 ? 12 : 0;
    *kind_right = dr == 0 ? 10 : dr == 1 ? 11 : dr == 2 ? 12 : 0;
    if (centre_failed && (dl >= 2 || dr >= 2)) {
      *g1 = *flat_left = *flat_right = true;
      *curv_left = *curv_right = 0.0;
      // This ends the guarded block with the outputs already set; the check of rc after it still
      // runs.
      return;
    }
    auto circle_side = [&](int a, int b, int d, bool* flat, double* curvature) {
      // The radius is read only when a circle was found, so a flat side gets 0 and not a division
      // by an unset value.
      double r;
      *flat = !circle_radius(w->points[a], w->points[b], w->points[d], circle_tols, &r);
      *curvature = *flat ? 0.0 : 1.0 / r;
    };
    if (dl == 0) {
      *flat_left = true;
      *curv_left = 0.0;
    } else if (dl == 1) {
      // The pair starts one slot before the middle, so its first span is the left side. If the
      // window has a slot to the right, the span there takes part in the decision.
      one_span_side(span_test(c, w, right, at - 1, tols), flat_left, curv_left);
    } else {
      circle_side(at - 2, at - 1, at, flat_left, curv_left);
    }
    if (dr == 0) {
      *flat_right = true;
      *curv_right = 0.0;
    } else if (dr == 1) {
      // With one slot on the right the window ends at + 1, so a second span does not fit and the
      // single-span branch of the test decides.
      one_span_side(span_test(c, w, right, at, tols), flat_right, curv_right);
    } else {
      circle_side(at, at + 1, at + 2, flat_right, curv_right);
    }
  }) != 0;
  // A raised error may come after some outputs were replaced, so the flags and curvatures are not
  // to be relied on with code 5.
  if (rc != 0) *failure = 5;
}

// Judges the span from index to index + 1, together with the next one where it exists. An index
// outside 0 to count - 2 returns zeros and false flags with circle_status 0, which looks like a
// pair of curved spans.
void OPTCRV__ask_sided_curvature_at_span(OZ_CURVE_struct_s* curve, int count, const Point3* pts, const double* parms,
                                         int index, int samples, int method, const double* tols, bool* first_flat,
                                         bool* second_flat, double* first_curv, double* second_curv,
                                         int* circle_status, bool* first_rules, bool* second_rules) {
  *first_flat = *second_flat = *first_rules = *second_rules = false;
  *first_curv = *second_curv = 0.0;
  *circle_status = 0;
  if (index < 0 || index > count - 2) return;
  // Six tolerances are copied so that the angle can be tightened without changing the caller's
  // array; tols must hold that many.
  double t[6];
  std::copy(tols, tols + 6, t);
  // The polygon angle spans four points, so it is asked for where index + 3 is still in the array,
  // and it can lower the tolerance but not raise it.
  if (EVM_hide_logical_req(false) && index + 3 <= count - 1)
    t[1] = std::min(t[1], OPTCRV__ask_polygon_angle_tol(count, pts, index, index + 3, t));
  if (index + 2 <= count - 1) {
    OPTCRV__ask_sided_curvatures_from_spans(curve, count, pts, parms, index, samples, method, t, first_flat,
                                            second_flat, first_curv, second_curv, circle_status, first_rules,
                                            second_rules);
    return;
  }
  *circle_status = 1;
  // The last span has no partner: it is tested alone, both results repeat it, and circle_status 1
  // tells that no circle was used.
  const double crit[5] = {t[0], t[1], 1e-10, t[3], t[4]};
  double k = 0.0;
  *first_flat = *second_flat = span_flat(curve, crit, samples, method, pts, parms, index, &k);
  *first_curv = *second_curv = k;
}

void OPTCRV__ask_sided_curvatures_from_spans(OZ_CURVE_struct_s* curve, int count, const Point3* pts,
                                             const double* parms, int index, int samples, int method,
                                             const double* tols, bool* first_flat, bool* second_flat,
                                             double* first_curv, double* second_curv, int* circle_status,
                                             bool* first_rules, bool* second_rules) {
  *first_flat = *second_flat = *first_rules = *second_rules = false;
  *first_curv = *second_curv = 0.0;
  *circle_status = 0;
  if (index < 0 || index + 2 > count - 1) return;
  const double crit[5] = {tols[0], tols[1], 1e-10, tols[3], tols[4]};
  const double circle_tols[2] = {0.001 * tols[0], tols[1]};
  const Point3 &a = pts[index], &b = pts[index + 1], &c = pts[index + 2];
  double radius = 0.0;
  // Three points without a circle are taken as straight, so both spans are flat and the span tests
  // are skipped.
  if (!circle_radius(a, b, c, circle_tols, &radius)) {
    *first_flat = *second_flat = true;
    *circle_status = 1;
    return;
  }
  *first_flat = span_flat(curve, crit, samples, method, pts, parms, index, first_curv);
  *second_flat = span_flat(curve, crit, samples, method, pts, parms, index + 1, second_curv);
  if (*first_flat && *second_flat) {
    // Both spans look flat, yet the points lie on a circle. The arc heights show whether one span
    // dominates: on the same circle they grow roughly with the square of the chord, so chords of
    // 10 and 5 give a ratio near 4, above 2.618, and the first span rules. With equal chords
    // neither does.
    const double s1 = OPTCRV_ask_sagitta_of_arc(radius, distance(a, b)),
                 s2 = OPTCRV_ask_sagitta_of_arc(radius, distance(b, c));
    if (s1 > 2.618 * s2)
      *first_rules = true;
    else if (s2 > 2.618 * s1)
      *second_rules = true;
    return;
  }
  if (*first_flat != *second_flat) {
    MTX4_s to_absolute, to_section;
    EVC_arc_data_s arc;
    int status = 1;
    // One flat span beside a curved one is treated as a line running into an arc. The end handed
    // over is that of the flat span, and the arc's radius replaces the curvature estimated from
    // the sagitta. If the construction fails, that curvature becomes 0 and neither span rules.
    const int end = *first_flat ? 0 : 1;
    ARC_SPLINE_cre_arc_thru_3_pts_tangent_at_end(xyz(a), xyz(b), xyz(c), end, circle_tols, &to_absolute, &to_section,
                                                 &arc, &status);
    const double k = status == 0 && arc.radius > 0.0 ? 1.0 / arc.radius : 0.0;
    if (*first_flat) {
      *first_rules = status == 0;
      *second_curv = k;
    } else {
      *second_rules = status == 0;
      *first_curv = k;
    }
  }
}

bool OPTCRV_curvsamp_check_sided_curvatures(OZ_CURVE_struct_s* curve, curvsamp_s* s, const double limits[3], int method,
                                            int slot, double* curv_left, double* curv_right, int* failure) {
  *curv_left = *curv_right = 0.0;
  *failure = 0;
  // The answer stays true when the evaluation fails, so failure has to be read before the result.
  bool agree = true;
  if (VORN_REPORT_AND_CONTINUE({
        const double tol = limits[0], ratio = limits[1], limit = limits[2];  // {tolerance, ratio, curvature limit}
        const double criteria[6] = {tol, 0.05, std::min(limit, OPTCRV_ask_flatness_tol_from_cu(curve, 10.0)),
                                    OPTCRV_ask_dist_to_detect_flat(curve), 1.2 * tol, 15.0};
        double tl[3], tr[3], dl, dr;
        bool g1, fl, fr;
        int kl, kr, fail = 0;
        OPTCRV_curvsamp_eval_sided_curvatures(curve, s, slot, -1, method, criteria, tl, tr, &g1, &fl, &fr, curv_left,
                                              curv_right, &dl, &dr, &kl, &kr, &fail);
        if (fail != 0) OPTCRV_RAISE("The 1st call to OPTCRV_curvsamp_eval_sided_curvatures failed.");
        const double l = *curv_left, r = *curv_right;
        if (fl) {
          // Two flat sides agree, and a curved side agrees with a flat one up to limit times
          // ratio. With a limit of 0.01 and a ratio of 2, a curvature of 0.015 passes and 0.03
          // does not.
          agree = fr || r <= limit * ratio;
        } else if (fr) {
          agree = l <= limit * ratio;
        } else {
          const bool left_larger = l > r + 1e-10;
          const double larger = left_larger ? l : r, smaller = left_larger ? r : l;
          // Two curved sides agree when the smaller curvature is within the limit or the larger is
          // at most ratio times it. With the same limit and ratio, 0.05 against 0.02 disagrees, as
          // 0.05 is above 0.04.
          agree = smaller <= limit || larger <= ratio * smaller;
        }
      }) != 0) {
    *failure = 1;
    return true;
  }
  return agree;
}

bool OPTCRV_ask_sided_osc_planes_at_slot(const double* tols, OZ_CURVE_struct_s* curve, curvsamp_s* s, int window,
                                         const double reference[3], int slot, PLN3_s* plane_left,
                                         PLN3_s* plane_right, double* angle, bool* planar_left, bool* planar_right,
                                         int* failure) {
  *angle = 0.0;
  *planar_left = *planar_right = false;
  *failure = 0;
  // A raised error returns true with failure 1, so the result counts only when failure is 0.
  bool within = true;
  if (VORN_REPORT_AND_CONTINUE({
        const int h = window / 2;
        int left, right;
        OPTCRV_curvsamp_ask_adjacent_slots(slot, h, h, s, &left, &right);
        auto plane_at = [&](int at, int count, PLN3_s* plane, bool* flag) {
          (void)curve;
          // The fit is centred half a window away and sized to reach back to the slot. For slot 10
          // and a window of 6 in the interior of a sample, the left plane uses slots 4 to 10 and
          // the right one 10 to 16.
          sided_ls_plane(s, std::max(count, 3), at, plane, flag);
          // The origin set by the fit is the centre of its own stretch. Moving it to the slot
          // gives both planes a common point for the angle.
          copy(xyz(s->points[slot]), plane->origin);
          // A straight stretch has no plane of its own and a zero normal, so the caller's
          // reference stands in and the comparison still has a direction.
          if (*flag) copy(reference, plane->normal);
        };
        plane_at(left, 2 * (slot - left) + 1, plane_left, planar_left);
        plane_at(right, 2 * (right - slot) + 1, plane_right, planar_right);
        if (parallel(plane_left->normal, plane_right->normal, sin_deg(tols[1]))) {
          *angle = 0.0;
        } else {
          // The bisector is a by-product of the call and is not used; the angle is what gets
          // compared with the corner limit.
          double axis[3], bisector[6];
          cross(plane_left->normal, plane_right->normal, axis);
          ARC_SPLINE_ask_bisector_of_inscribed_angle(plane_left->normal, plane_right->normal, xyz(s->points[slot]),
                                                     axis, tols[1], bisector, angle);
        }
        within = std::fabs(*angle) <= tols[OPTCRV_CORNER_TURN];
      }) != 0) {
    *failure = 1;
    return true;
  }
  return within;
}

// Finds the corner next to the slot on one side, tells whether the stretch up to it is flat, and
// derives the osculating plane there from the left and right tangents. With no usable corner it
// returns 0 with corner -1 and status -2, so callers must look at corner too.
int OPTCRV_ask_osc_plane_at_adjacent_corner(char side, const double* tols, OZ_CURVE_struct_s* curve, curvsamp_s* s,
                                            int slot, int* corner, double normal[3], double tan_left[3],
                                            double tan_right[3], int* status, bool* osc_flag, bool* flat) {
  *corner = -1;
  std::fill_n(normal, 3, 0.0);
  *status = -2;
  *osc_flag = *flat = false;
  // Code 1 covers missing inputs and a negative slot, and is also what a raised error returns; 2
  // is a slot beyond the sample.
  if (!curve || !s || slot < 0) return 1;
  if (slot > s->last) return 2;
  return VORN_REPORT_AND_CONTINUE({
    const bool closed_corner = OPTCRV_curve_is_closed(curve, tols, 0) && s->breaks[s->last] == 0;
    int at = slot, left = -1, right = -1, ends = 12;
    double left_length, right_length;
    OPTCRV_curvsamp_adj_corners(s, nullptr, tols[0], &at, &left, &left_length, &right, &right_length, &ends);
    int k = -1;
    if (side == 'l') {
      // The left corner must lie strictly before the slot. End codes 0 and 2 admit it, and a
      // closed curve with no break at its last slot admits it whatever the code.
      if (left >= 0 && left < slot && (closed_corner || ends == 0 || ends == 2)) k = left;
    } else if (right >= 0 && right > slot && (ends == 0 || ends == 1)) {
      // On the right the closed case makes no exception: the corner must lie after the slot, with
      // end code 0 or 1.
      k = right;
    }
    if (k < 0) return;
    *corner = k;
    const double criteria[2] = {tols[0], 0.05};
    double chord, curvature, deviation;
    *flat = OPTCRV_curvsamp_is_flat(s, std::min(k, slot), std::max(k, slot), criteria, &chord, &curvature, &deviation);
    OPTCRV_eval_left_and_right_tans_of_curve(curve, s->parms[k], OPTCRV_ask_dist_to_detect_flat(curve), 1, tan_left,
                                             tan_right);
    const double up[3] = {0, 0, 1};
    bool parallel_tangents = false;
    *status = OPTCRV_ask_osc_plane_of_curve_at_corner(tols[1], up, tan_left, tan_right, normal, &parallel_tangents,
                                                      osc_flag);
  }) != 0;
}

}  // extern "C"
