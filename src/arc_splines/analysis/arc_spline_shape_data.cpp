// The shape sample of a planar curve for its approximation by arcs: the
// sample recast by its convexity components and refitted, with sided data
// per slot.

#include "arc_splines/arc_spline_shape_data.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_analysis.h"
#include "arc_splines/arc_spline_convexity.h"
#include "arc_splines/arc_spline_extreme.h"
#include "arc_splines/arc_spline_internal.h"
#include "foundry/memory.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "curve_samples/optcrv_assembly.h"
#include "curve_samples/optcrv_breaks.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_clean.h"
#include "curve_samples/optcrv_closest.h"
#include "curve_samples/optcrv_data_reduction.h"
#include "curve_samples/optcrv_fit.h"
#include "curve_samples/optcrv_flats.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_hull.h"
#include "curve_samples/optcrv_knots.h"
#include "curve_samples/optcrv_queries.h"
#include "curve_samples/optcrv_sample.h"
#include "curve_samples/optcrv_sampler.h"
#include "curve_samples/optcrv_sided.h"
#include "curve_samples/optcrv_transform.h"
#include "reckon/entity.h"

using namespace arcspl;
using namespace optcrv;
using namespace Vorn::Math;

namespace {

// Turns a planar curve into a simplified sample and a curve fitted to it, ready for approximation
// by arcs. The shape data call samples the curve flat on xy, drops back-draft slots, has the
// sample recast, and then stores lengths, tangents and curvatures per slot. The recast works on
// convexity components, piece by piece between corners, before one fit covers the joined result.
// Components are found by point and parameter, so slots must keep the source curve's parameters
// until the reshaping is done. Owning holders such as this one free the intermediate data when a
// step raises an error.
struct ShapeHull {
  ARC_SPLINE_hull_and_gulf_data_of_curve_s data;
  ShapeHull() { ARC_SPLINE_init_hull_and_gulf_data(&data); }
  ~ShapeHull() { ARC_SPLINE_free_content_of_hull_and_gulf_data(&data); }
  ShapeHull(const ShapeHull&) = delete;
  ShapeHull& operator=(const ShapeHull&) = delete;
};

// Turns d to the direction of dir and keeps its length: d (0,2,0) with dir (3,0,0) becomes
// (2,0,0). A dir shorter than 1e-10 leaves d unchanged, and a zero d stays zero.
void shape_set_direction(Vector3& d, const double* dir) {
  const double len = length(xyz(d));
  double u[3];
  copy(dir, u);
  const double l = length(u);
  if (l < 1e-10) return;
  scale(u, len / l, xyz(d));
}

// Finds the slot of a component's end in the working copy. Callers look it up afresh for each
// component, because collapsing or straightening an earlier one shifts the slot numbers.
int shape_locate(curvsamp_s* w, const double point[3], double parm, double t0, const char* failure) {
  Point3 p{point[0], point[1], point[2]};
  int slot = -1, on = 0;
  OPTCRV_curvsamp_locate_parm(w, parm, &p, t0, &slot, &on);
  if (!on || slot < 0) ARCSPL_RAISE(kDiscrete, failure);
  return slot;
}

// Whether the curve between two parameters stays within tol of its chord:
// only then may the stretch become a straight span.
bool shape_chord_holds(OZ_CURVE_struct_s* curve, double t0, double t1, int spans, double tol) {
  // Without a curve there is nothing to check against, so the stretch is not straightened.
  if (!curve) return false;
  double chord = 0.0;
  // The count grows with the stretch but does not fall below 16: one span gives 16, three spans
  // give 24.
  return OPTCRV_is_chord_on_curv(curve, tol, std::max(16, 8 * spans), t0, t1, &chord);
}

// The first and last slots do not count as corners here, whatever their break code; callers that
// must keep an end in place use the hold flags instead.
bool shape_is_corner(const curvsamp_s* s, int k) {
  return k > s->first && k < s->last && s->breaks[k] == OPTCRV_BREAK_CORNER;
}

// Whether a corner lies strictly between the two slots.
bool shape_corner_inside(const curvsamp_s* s, int a, int b) {
  for (int k = a + 1; k < b; ++k)
    if (shape_is_corner(s, k)) return true;
  return false;
}

// Clears the break codes of the sample but for its corners: a smooth refit
// across a corner swings past it, so a corner stays one.
void shape_clear_breaks(curvsamp_s* s) {
  // Corners are remembered by position rather than by slot number, so the marks return to every
  // inner slot that lies at such a point.
  std::vector<Point3> corners;
  for (int k = s->first + 1; k < s->last; ++k)
    if (shape_is_corner(s, k)) corners.push_back(s->points[k]);
  OPTCRV_curvsamp_remove_breaks(s);
  if (corners.empty()) return;
  for (int k = s->first + 1; k < s->last; ++k)
    for (const Point3& c : corners)
      if (distance(s->points[k], c) <= 1e-10) s->breaks[k] = OPTCRV_BREAK_CORNER;
}

// Re-parametrises the sample by chord length and fits it. Its corners are
// doubled in the fitted copy first, with the curve's sided derivatives at
// the slots' own parameters, so that the fit keeps them.
void shape_fit(curvsamp_s* s, OZ_CURVE_struct_s* curve, const double* tols, int code, tag_t* tag) {
  int corners = 0;
  for (int k = s->first + 1; k < s->last; ++k) corners += shape_is_corner(s, k) ? 1 : 0;
  Sample doubled;
  if (corners > 0 && curve) {
    // Each doubled corner needs one more slot: a sample with last 6 and two corners asks for 9.
    // The corners are repeated in this copy, so s keeps one slot per corner.
    OPTCRV_curvsamp_copy(s, s->last + 1 + corners, doubled.out());
    OPTCRV_curvsamp_repeat_breaks(curve, tols, OPTCRV_BREAK_CORNER, doubled.get());
    OPTCRV_curvsamp_reparametrize_with_ccl(doubled.get());
  }
  // The caller's sample gets chord-length parameters even when the doubled copy is the one fitted,
  // so its old parameters are gone after this call.
  OPTCRV_curvsamp_reparametrize_with_ccl(s);
  OPTCRV_curvsamp_fit_bcurve(doubled ? doubled.get() : s, tols, code, tag);
}

// Samples the curve with every post-processing, flattened onto xy.
void shape_sample_flat(OZ_CURVE_struct_s* curve, const double* tols, Sample& out) {
  OPTCRV_ask_discrete_curv_with_post_process(curve, 0, 1, 1, 1, 1, tols, out.out());
  if (!out) ARCSPL_RAISE(kDiscrete, "The call to OPTCRV_ask_discrete_curv_with_post_process failed.");
  MTX4_s identity;
  Vorn::Math::RowMotion::identity().store(identity.m);
  OPTCRV_curvsamp_transform(&identity, 3, out.get());
}

// A curve record of the entity; the entity stays until the record goes.
OZ_CURVE_struct_s* shape_record_of(tag_t tag) {
  OZ_CURVE_struct_s* rec = evcrvu(tag);
  if (!rec) ARCSPL_RAISE(kDiscrete, "The curve geometry is not available.");
  return rec;
}

// The working copy of the sample (or of a piece between corners) with its
// convexity components reshaped: soft breaks at inflections, straight
// components made straight spans, short ones collapsed. Held ends (corners)
// stay where they are.
void shape_recast_components(tag_t curve, OZ_CURVE_struct_s* source, curvsamp_s* s, const int limits[2],
                             int max_level, const double* q, bool closed, bool hold_first, bool hold_last,
                             Sample& w) {
  const double t0 = q[0];
  ShapeHull hull;
  hull.data.n_gulfs = 0;
  OPTCRV_curvsamp_convex_hull_and_gulfs_xy(s, q[4], 1, &hull.data.n_hull, &hull.data.hull, &hull.data.n_gulfs,
                                           &hull.data.gulfs);
  // An open sample with a single gulf has that part widened before the decomposition, which
  // therefore sees the result.
  if (!closed && hull.data.n_gulfs == 1) {
    int changed = 0;
    ARC_SPLINE_widen_part_to_open_sample(s, q, 1, hull.data.gulfs, &changed);
  }
  Decomposition d;
  // The components carry points and parameters of s, so the working copy is taken from the same s,
  // and only that copy loses its breaks.
  ARC_SPLINE_ask_convexity_decomposition_of_curve(curve, s, &hull.data, limits, max_level, q, d.slot());
  OPTCRV_curvsamp_copy(s, s->last + 1, w.out());
  shape_clear_breaks(w.get());
  if (!w->d1) ARCSPL_RAISE(kDiscrete, "The curve discretization is missing.");
  // Reads the working copy at the time of the call, so a held last slot is still recognised after
  // removals have lowered last.
  auto held = [&](int k) {
    return shape_is_corner(w.get(), k) || (hold_first && k == w->first) || (hold_last && k == w->last);
  };
  const double ctols[2] = {t0, 0.05};
  int straightened = -1;
  for (int i = 0; i < d->count; ++i) {
    const ARC_SPLINE_decomposition_comp_s& c = d->parts[i];
    const int sign = c.convexity, previous = i > 0 ? d->parts[i - 1].convexity : 0;
    if (sign == 1 || sign == -1) {
      // Only a direct change between 1 and -1 is an inflection. Signs 1, -1, -1 give one soft
      // break, at the start of the second component; after a straight component the product is 0,
      // and that component has dealt with its own ends.
      if (sign * previous == -1) {
        const int a = shape_locate(w.get(), c.start_pt, c.start_parm, t0,
                                   "The start point of part is not a sample point as expected.");
        if (!shape_is_corner(w.get(), a)) w->breaks[a] = OPTCRV_BREAK_SOFT;
      }
      continue;
    }
    const int a = shape_locate(w.get(), c.start_pt, c.start_parm, t0,
                               "The start point of part is not a sample point as expected.");
    const int b = shape_locate(w.get(), c.end_pt, c.end_parm, t0,
                               "The stop point of part is not a sample point as expected.");
    if (b <= a) continue;
    const int last = w->last;
    double m[3], chord[3];
    for (int k = 0; k < 3; ++k) m[k] = 0.5 * (c.start_pt[k] + c.end_pt[k]);
    // Middle parameter of the component, kept apart from pm_at, which moves to a corner when the
    // component collapses onto one.
    const double pm = 0.5 * (w->parms[a] + w->parms[b]);
    double pm_at = pm;
    difference(xyz(w->points[b]), xyz(w->points[a]), chord);
    const double width = length(chord);
    const bool at_start = a == 0, at_end = b == last;
    double v[3];
    const bool corner_a = held(a), corner_b = held(b);
    // A component no longer than q[3] shrinks to a single slot. Two held ends or a corner between
    // them rule this out, since one slot cannot stand for two fixed points.
    if (width <= q[3] && !(corner_a && corner_b) && !shape_corner_inside(w.get(), a, b)) {
      // The slot left over needs one tangent: the chord if the component is the whole sample, the
      // outer tangent if it touches one end, and otherwise the sum of both end tangents, which
      // leans to neither side when they are equally long.
      if (at_start && at_end)
        copy(chord, v);
      else if (at_start)
        copy(xyz(w->d1[0]), v);
      else if (at_end)
        copy(xyz(w->d1[last]), v);
      else
        sum(xyz(w->d1[a]), xyz(w->d1[b]), v);
      Vorn::Math::unit(v, 1e-10, v);
      // The component collapses onto its start slot; an end slot of the
      // sample stays, and a corner at either end is where it collapses.
      if (corner_b) {
        copy(xyz(w->points[b]), m);
        pm_at = w->parms[b];
      } else if (corner_a) {
        copy(xyz(w->points[a]), m);
        pm_at = w->parms[a];
      }
      // The inner slots go first, which brings the old end slot to a + 1 for the next removal.
      // With a = 3 and b = 6, slots 4 and 5 go, the old 6 becomes 4 and is then removed as well.
      if (b - a > 1) OPTCRV_curvsamp_remove_slots(a + 1, b - 1, w.get());
      OPTCRV_curvsamp_remove_slot(a + 1, w.get());
      copy(m, xyz(w->points[a]));
      w->parms[a] = pm_at;
      shape_set_direction(w->d1[a], v);
      w->breaks[a] = corner_a || corner_b ? OPTCRV_BREAK_CORNER : OPTCRV_BREAK_SOFT;
      continue;
    }
    // The ends of a longer straight component become soft breaks, which lets it meet its
    // neighbours with a change of curvature. Corners keep their stronger code, and the outer ends
    // of an open sample are left alone.
    if ((closed || a != 0) && !corner_a) w->breaks[a] = OPTCRV_BREAK_SOFT;
    if ((closed || b != last) && !corner_b) w->breaks[b] = OPTCRV_BREAK_SOFT;
    // The end directions are taken flat and before any change, so that a component that is not
    // straightened can get them back below.
    double T0[3] = {w->d1[a].x, w->d1[a].y, 0.0}, T1[3] = {w->d1[b].x, w->d1[b].y, 0.0};
    Vorn::Math::unit(T0, 1e-10, T0);
    Vorn::Math::unit(T1, 1e-10, T1);
    // The chord is tested on the source curve over the component's own parameters, which is why
    // this has to come before the refit. The index of the last straightened component goes into
    // the test as well.
    if (ARC_SPLINE_ask_is_comp_straightenable(ctols, i, straightened, d.get()) &&
        !shape_corner_inside(w.get(), a, b) && shape_chord_holds(source, c.start_parm, c.end_parm, b - a, t0)) {
      straightened = i;
      // A component at one end of the sample follows the tangent there, so the end direction
      // survives; elsewhere the chord gives the direction.
      if (at_start && !at_end)
        copy(xyz(w->d1[0]), v);
      else if (at_end && !at_start)
        copy(xyz(w->d1[last]), v);
      else
        copy(chord, v);
      Vorn::Math::unit(v, 1e-10, v);
      shape_set_direction(w->d1[a], v);
      shape_set_direction(w->d1[b], v);
      const double start_len = length(xyz(w->d1[a]));
      // A straight span is stored as three slots: start, middle and end. Neighbouring slots get a
      // copy of the start slot inserted between them, while a longer run loses all inner slots but
      // one. With a = 2 and b = 6, slots 4 and 5 go and the old 6 becomes 4.
      if (b - a == 1) {
        Sample one;
        OPTCRV_curvsamp_copy_part(w.get(), a, a, one.out());
        OPTCRV_curvsamp_insert_slot(0, 0, one.get(), a + 1, w.get());
      } else if (b - a > 2) {
        OPTCRV_curvsamp_remove_slots(a + 2, b - 1, w.get());
      }
      // The remaining inner slot moves to the middle of the component in both point and parameter,
      // and takes the start slot's derivative length, so the three slots describe one even line.
      copy(m, xyz(w->points[a + 1]));
      w->parms[a + 1] = pm;
      scale(v, start_len, xyz(w->d1[a + 1]));
      w->breaks[a + 1] = OPTCRV_BREAK_REGULAR;
    } else {
      shape_set_direction(w->d1[a], T0);
      shape_set_direction(w->d1[b], T1);
    }
  }
}

}  // namespace

extern "C" {

// Builds the recast sample and its fitted curve, and hands both to the caller only at the very
// end; until then both outputs stay null. The array q is read up to entry 4.
void ARC_SPLINE_recast_curve_based_on_convexity_decomposition(tag_t curve, curvsamp_s* s, const int limits[2],
                                                              int max_level, int fit_code, const double* q,
                                                              tag_t* new_curve, curvsamp_s** new_sample) {
  *new_curve = 0;
  *new_sample = nullptr;
  if (!s) ARCSPL_RAISE(kDiscrete, "The curve discretization is missing.");
  const double t0 = q[0];
  VORN_WITH_SITE({
    const bool closed = OPTCRV_curvsamp_is_periodic(s, 0, q) != 0;
    Curve source(curve ? evcrvu(curve) : nullptr);
    std::vector<int> ends = {s->first};
    for (int k = s->first + 1; k < s->last; ++k)
      if (shape_is_corner(s, k)) ends.push_back(k);
    ends.push_back(s->last);
    Sample w;
    if (closed || ends.size() == 2 || !source || limits[0] > s->first || limits[1] < s->last) {
      // The whole sample is recast in one go when it is closed, has no inner corner, has no source
      // curve, or when the limits leave out part of it.
      shape_recast_components(curve, source.get(), s, limits, max_level, q, closed, false, false, w);
    } else {
      // Corner to corner: each piece is recast as an open sample starting
      // and ending with its own sided tangents.
      const double reach = OPTCRV_ask_dist_to_detect_flat(source.get());
      for (size_t k = 1; k < ends.size(); ++k) {
        Sample sub;
        OPTCRV_curvsamp_copy_part(s, ends[k - 1], ends[k], sub.out());
        double left[3], right[3];
        // At a corner the curve has two tangents. A piece that starts there takes the right one
        // and a piece that ends there the left one; the outer ends of the sample keep their
        // derivatives.
        if (k > 1) {
          OPTCRV_eval_left_and_right_tans_of_curve(source.get(), sub->parms[0], reach, 1, left, right);
          shape_set_direction(sub->d1[0], right);
        }
        if (k + 1 < ends.size()) {
          OPTCRV_eval_left_and_right_tans_of_curve(source.get(), sub->parms[sub->last], reach, 1, left, right);
          shape_set_direction(sub->d1[sub->last], left);
        }
        const int piece_limits[2] = {sub->first, sub->last};
        Sample piece;
        shape_recast_components(curve, source.get(), sub.get(), piece_limits, max_level, q, false, k > 1,
                                k + 1 < ends.size(), piece);
        // The first piece becomes the result itself, and later ones are appended to it.
        if (!w) {
          w.reset(piece.release());
          continue;
        }
        const int junction = w->last;
        OPTCRV_curvsamp_aug(w.get(), piece->last);
        // The first slot of a piece is the corner already stored at the junction, so it is
        // skipped. Pieces with slots 0 to 4 and 0 to 3 join to slots 0 to 7 with the corner at 4,
        // which keeps the earlier piece's left tangent.
        for (int j = piece->first + 1; j <= piece->last; ++j) OPTCRV_curvsamp_copy_slot(j, piece.get(), ++w->last, w.get());
        w->breaks[junction] = OPTCRV_BREAK_CORNER;
      }
    }
    if (closed && w->last > w->first) {
      // The first and last slots of a closed sample are the same point, so they share the lower of
      // their two break codes.
      const int code = std::min(w->breaks[w->first], w->breaks[w->last]);
      w->breaks[w->first] = w->breaks[w->last] = code;
    }
    // The fit keeps its samples within twice entry 4; half of t0 there
    // keeps the recast within t0 of the curve.
    const double fit_tols[6] = {q[0], q[1], q[2], q[3], 0.5 * q[0], q[0]};
    CurveTag fitted;
    shape_fit(w.get(), source.get(), fit_tols, fit_code, fitted.out());
    if (!fitted.get()) ARCSPL_RAISE(kDiscrete, "The call to OPTCRV_curvsamp_fit_bcurve failed.");
    for (int i = w->first; i <= w->last; ++i) {
      double parm = 0.0, closest[6];
      int status = 0;
      // The sample still has the parameters used for the fit. Each slot takes the parameter of its
      // nearest point on the fitted curve, while its own point does not move.
      OPTCRV_ask_dist_pt_to_curve_tag(2, 1, 3.0 * t0, xyz(w->points[i]), fitted.get(), 0, 0, 0, &parm, closest,
                                      &status);
      if (status == -1 || status > 3) ARCSPL_RAISE(kDiscrete, "The 1st call to OPTCRV_ask_dist_pt_to_curve_tag failed.");
      w->parms[i] = parm;
    }
    if (closed && w->last > w->first + 1) {
      // The closing point is both ends of the fitted loop.
      Curve loop(evcrvu(fitted.get()));
      // The search may return either end of the range for the closing point. On a range from 0 to
      // 1, a first slot given 1 lies above its neighbour and is set to 0, and a last slot given 0
      // is set to 1. This needs an inner slot to compare with.
      double range[2] = {0.0, 0.0};
      if (loop) evcrvp(loop.get(), range);
      if (w->parms[w->first] > w->parms[w->first + 1]) w->parms[w->first] = range[0];
      if (w->parms[w->last] < w->parms[w->last - 1]) w->parms[w->last] = range[1];
    }
    if (w->geom) {
      // The new sample is returned without a curve link; the fitted curve goes back through
      // new_curve, and the source record ends with this block.
      w->geom->curve = nullptr;
      w->geom->curve_tag = 0;
    }
    *new_curve = fitted.release();
    *new_sample = w.release();
  });
}

// Takes over the caller's record and gives back another in its place, together with the sample.
// Errors are reported and end here with status 1 and a null result. A null record pointer counts
// as a missing curve and fails the same way.
curvsamp_s* ARC_SPLINE_ask_discrete_shape_data_2d(int mode, OZ_CURVE_struct_s** record, double fit_tol,
                                                  double min_radius, double draft, const double* q, int* status) {
  (void)min_radius;
  *status = 0;
  Curve current(record ? *record : nullptr);
  // Cleared at once, because the old record is freed when current is replaced and the caller must
  // not be left pointing at it.
  if (record) *record = nullptr;
  curvsamp_s* result = nullptr;
  // Entities made here go when the shape data are done; the records made
  // from them are loaded first.
  CurveTag entities[4];
  // One run fills at most three places: one from the flat refit or the cleaning, one for the
  // geometry and one for the recast curve. A new step that makes an entity has to keep within the
  // array.
  int made = 0;
  const int failed = VORN_REPORT_AND_CONTINUE({
    if (!current) ARCSPL_RAISE(kDiscrete, "The curve geometry is not available.");
    const double t0 = q[0];
    const int fit_code = mode == 2 ? 3 : 1003;
    const double fit_tols[5] = {q[0], q[1], q[2], q[3], fit_tol};
    const double closed_tols[2] = {t0, 0.005};
    const bool closed = OPTCRV_curve_is_closed(current.get(), closed_tols, 0);
    const double flat_tols[2] = {t0, 0.05};
    Sample s;
    if (OPTCRV_ask_are_all_spans_flat(current.get(), 0, flat_tols)) {
      // A curve made of flat spans is first smoothed by a refit with t0 as the last tolerance. The
      // refitted curve is then sampled again, so that sample and record describe the same curve.
      shape_sample_flat(current.get(), q, s);
      shape_clear_breaks(s.get());
      const double refit_tols[5] = {q[0], q[1], q[2], q[3], t0};
      tag_t tag = 0;
      shape_fit(s.get(), current.get(), refit_tols, fit_code, &tag);
      if (!tag) ARCSPL_RAISE(kDiscrete, "The call to OPTCRV_curvsamp_fit_bcurve failed.");
      // The holder takes the entity before its record is made, so the entity is freed even if that
      // step raises.
      entities[made++].reset(tag);
      current.reset(shape_record_of(tag));
      shape_sample_flat(current.get(), q, s);
      shape_clear_breaks(s.get());
    } else {
      bool cleaned = false;
      if (mode == 2) {
        Sample c;
        tag_t tag = 0;
        // Cleaning is optional: an error in it is reported but goes no further, and the curve is
        // then sampled in the ordinary way.
        VORN_REPORT_AND_CONTINUE(
            { OPTCRV_clean_curve_get_sample(current.get(), 1, fit_code, 2, fit_tols, c.slot(), &tag); });
        // The entity is kept for release even when no sample came with it.
        if (tag) entities[made++].reset(tag);
        if (tag && c) {
          current.reset(shape_record_of(tag));
          s.reset(c.release());
          MTX4_s identity;
          Vorn::Math::RowMotion::identity().store(identity.m);
          OPTCRV_curvsamp_transform(&identity, 3, s.get());
          cleaned = true;
        }
      }
      if (!cleaned) shape_sample_flat(current.get(), q, s);
    }
    int back = 0;
    ARC_SPLINE__curvsamp_remove_back_draft_slots(0, t0, draft, s.get(), &back);
    if (back) ARCSPL_RAISE(kDiscrete, "The call to ARC_SPLINE__curvsamp_remove_back_draft_slots.");
    const tag_t geom_tag = OPTCRV_ask_tag_from_curve_geom(current.get(), t0);
    if (geom_tag) entities[made++].reset(geom_tag);
    const double recast_tols[5] = {q[0], 0.05, q[2], q[3], q[4]};
    const int limits[2] = {s->first, s->last};
    tag_t recast = 0;
    Sample out;
    if (geom_tag)
      ARC_SPLINE_recast_curve_based_on_convexity_decomposition(geom_tag, s.get(), limits, 2, fit_code, recast_tols,
                                                               &recast, out.out());
    if (recast) entities[made++].reset(recast);
    if (!recast || !out)
      ARCSPL_RAISE(kDiscrete, "The call to ARC_SPLINE_recast_curve_based_on_convexity_decomposition failed.");
    current.reset(shape_record_of(recast));
    s.reset(out.release());
    // Sided data per slot.
    curvsamp_s* w = s.get();
    SM_free(w->side_info_1);
    SM_free(w->side_info_2);
    w->side_info_1 = static_cast<Vector3*>(SM_alloc(sizeof(Vector3) * w->capacity));
    w->side_info_2 = static_cast<Vector3*>(SM_alloc(sizeof(Vector3) * w->capacity));
    std::fill(w->side_info_1, w->side_info_1 + w->capacity, Vector3{0.0, 0.0, 0.0});
    std::fill(w->side_info_2, w->side_info_2 + w->capacity, Vector3{0.0, 0.0, 0.0});
    const double sided[4] = {t0, q[1], OPTCRV_ask_flatness_tol_from_cu(current.get(), 10.0),
                             OPTCRV_ask_dist_to_detect_flat(current.get())};
    double length = 0.0;
    for (int i = w->first; i <= w->last; ++i) {
      double bounds[2];
      OPTCRV_curvsamp_ask_slot_parm_bounds(w, i, 1, bounds);
      // Adds up chords, not arc length: points (0,0), (3,4) and (3,10) give 0, 5 and 11.
      if (i > w->first) length += distance(w->points[i], w->points[i - 1]);
      double point[3], left[3], right[3], kl = 0.0, kr = 0.0, cl[3], cr[3];
      int continuity = 0, inflection = 0, failure = 0;
      OPTCRV_evaluate_sided_curv_derivs(current.get(), closed, w->parms[i], 1, bounds, sided, 0, point, left, right,
                                        &kl, &kr, cl, cr, &continuity, &inflection, &failure);
      if (failure) ARCSPL_RAISE(kDiscrete, "The call to OPTCRV_evaluate_sided_curv_derivs fialed.");
      // The first block holds the length so far with the left and right curvatures, the second the
      // right tangent; d1 takes the left tangent, so a corner slot carries both of its sides.
      w->side_info_1[i] = Vector3{length, kl, kr};
      copy(right, xyz(w->side_info_2[i]));
      if (w->d1) copy(left, xyz(w->d1[i]));
    }
    if (w->geom) {
      // The sample points at the record that is handed to the caller below, so that record has to
      // live as long as this link is used. The tag stays 0 because the entities made here go on
      // return.
      w->geom->curve = current.get();
      w->geom->curve_tag = 0;
    }
    result = s.release();
  }) != 0;
  // The caller gets a record back on failure too: whichever curve was current when the error came,
  // or null if there was none.
  if (record) *record = current.release();
  if (failed) {
    *status = 1;
    OPTCRV_curvsamp_free(result, 0);
    return nullptr;
  }
  return result;
}

}  // extern "C"
