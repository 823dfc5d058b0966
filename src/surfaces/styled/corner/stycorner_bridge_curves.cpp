// The styled corner's bridged curves: the bottom curve across the shared
// blend, the top curve between the open vertexes, the iso curves, and the
// update steps that rebuild what is flagged or missing.

#include "surfaces/styled/corner/stycorner_curves.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "curves/derived/bridge/bridge_curve.h"
#include "docutil/px.h"
#include "docutil/shortest_path_curves.h"
#include "document/es.h"
#include "document/update.h"
#include "foundry/errors.h"
#include "foundry/holders.h"
#include "ledger/undo.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bridge_makers.h"
#include "reckon/bsurface_face.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/surface.h"
#include "reckon/curve_sampling.h"
#include "surfaces/styled/blend/stybld_end_data.h"
#include "surfaces/styled/corner/stycorner_curves_internal.h"
#include "surfaces/styled/corner/stycorner_fit.h"
#include "surfaces/styled/corner/stycorner_internal.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_surface_lines.h"

namespace M = Vorn::Math;
using namespace stycorner;

using namespace stycorner_curves;

extern "C" {

// Builds a soft bridge whose shape follows template_curve. start and end each hold six numbers, a
// position followed by a tangent. The caller owns the curve put in *curve; every failure returns
// STYCORNER_LOCAL_soft_bridge and leaves *curve null.
int STYCORNER_brdge_by_template(const double* start, const double* end, int start_sense, int end_sense,
                                const OZ_CURVE_struct_s* template_curve, OZ_CURVE_struct_s** curve) {
  *curve = nullptr;
  // The bridge maker is handed twelve numbers per end. Position and tangent fill the first six and
  // the rest stay zero, since the inputs carry no higher derivatives.
  double s[12] = {}, e[12] = {};
  std::copy(start, start + 6, s);
  std::copy(end, end + 6, e);
  const int senses[2] = {start_sense, end_sense};
  const int options[4] = {-2, 3, 0, 0};
  const double shape[6] = {0.5, 0.5, 0.0, 0.0, 1.0, 0.0};
  int status = 0;
  BCURVE_DATA* b = bc_soft_bridge(s, e, senses, options, shape, template_curve, &status);
  if (!b || status != 0) {
    ev0952(b);
    return STYCORNER_LOCAL_soft_bridge;
  }
  *curve = ev09p1(b);
  return *curve ? 0 : STYCORNER_LOCAL_soft_bridge;
}

// Works in two stages: a free bridge between the edge curves at the two vertexes, then an imprint
// of that bridge on the body of the shared blend. bottom->curve is swapped after both succeed, so
// a failed call keeps the earlier curve, although option.start_body and end_body may already hold
// new values.
int STYCORNER_create_bottomcurve(STYCORNER_BOTTOMCURVE_s* bottom, bool accept_first, int version,
                                 STYCORNER_data_t* data) {
  (void)data;
  const STYCORNER_VERTEX_s& v0 = bottom->start;
  const STYCORNER_VERTEX_s& v1 = bottom->end;
  const int shared = SharedBlend(v0, v1);
  if (shared == 0) return STYCORNER_LOCAL_no_shared_blend;
  int shared_body = 0;
  if (const int code = STYCORNER_find_kv_body(shared, &shared_body)) return code;
  const STYCORNER_CURVE_OPTION_s& o = bottom->option;
  BridgeEnds b;
  b.continuity[0] = o.start_continuity;
  b.continuity[1] = o.end_continuity;
  b.method = (o.start_continuity == 2 || o.end_continuity == 2) ? BRDGCRV_CURV_ENDS : BRDGCRV_TANG_ENDS;
  b.shape_method = 0;
  OZ_CURVE_struct_s* c[2] = {nullptr, nullptr};
  // Each end is tied to the edge curve of the blend that is not shared. If a vertex has blend_a 7
  // and blend_b 9 and the shared face is 9, the bridge starts on curve_a at param_a.
  if (!OtherBlendCurve(v0, shared, &c[0], &b.param[0]) || !OtherBlendCurve(v1, shared, &c[1], &b.param[1]))
    return STYCORNER_LOCAL_no_shared_blend;
  b.curve[0] = c[0];
  b.curve[1] = c[1];
  double chord[3], t0[3], t1[3];
  M::difference(v1.point, v0.point, chord);
  if (!CurveAt(c[0], b.param[0], nullptr, t0) || !CurveAt(c[1], b.param[1], nullptr, t1)) return 1;
  // Both senses are measured against the chord from start to end, so 1 means the edge curve
  // already runs in the bridge's direction of travel. With chord (10,0,0), a tangent (-1,2,0)
  // gives a dot product of -10 and sense -1.
  b.sense[0] = M::dot(chord, t0) >= 0.0 ? 1 : -1;
  b.sense[1] = M::dot(chord, t1) >= 0.0 ? 1 : -1;
  b.shape[0] = AtLeast(o.start_magnitude);
  b.shape[1] = AtLeast(o.end_magnitude);
  b.tolerance = o.tolerance;
  OZ_CURVE_struct_s* guide = nullptr;
  if (const int code = BuildBridge(b, &guide)) return code;
  const Vorn::CurveRecord bridge(guide);
  // The walls the bottom curve meets are the blends across from the shared one. Their bodies are
  // stored in the option as well as in the request; a body that cannot be found is stored as 0.
  const int other0 = SameFace(v0.blend_a.face, shared) ? v0.blend_b.face : v0.blend_a.face;
  const int other1 = SameFace(v1.blend_a.face, shared) ? v1.blend_b.face : v1.blend_a.face;
  bottom->option.start_body = BodyOfFace(other0);
  bottom->option.end_body = BodyOfFace(other1);
  ImprintRequest r;
  r.guide = bridge.get();
  r.body = shared_body;
  r.tolerance = BridgeImprintTolerance(version, o.tolerance);
  M::copy(v0.point, r.start_point);
  r.continuity[0] = o.start_continuity;
  r.continuity[1] = o.end_continuity;
  r.bodies[0] = bottom->option.start_body;
  r.bodies[1] = bottom->option.end_body;
  r.option_tolerance = o.tolerance;
  r.face_degree = STYCORNER_face_surface_degree(KernelFace(shared));
  r.accept_first = accept_first;
  r.version = version;
  r.reference = bridge.get();
  OZ_CURVE_struct_s* made = nullptr;
  const int code = ImprintGuide(r, &made);
  if (code != 0) return code;
  // The old curve is released here, after the new one exists. Any pointer taken from bottom->curve
  // earlier, such as the top curve's template, is stale from this point.
  evcrvf(std::exchange(bottom->curve, made));
  return 0;
}

// Joins the two open vertexes with a guide curve and imprints it on the base body. The guide comes
// from the template bridge for type 2 and from BuildBridge for other types. top->curve changes on
// success alone, while the option's bodies are rewritten before the imprint.
int STYCORNER_create_topcurve(STYCORNER_TOPCURVE_s* top, STYCORNER_data_t* d, bool accept_first) {
  // When the open vertexes coincide the corner has three sides, and a bridge between them would
  // have no length. A point curve fills the slot instead, so later steps still find a curve there.
  if (M::distance(top->start.point, top->end.point) < 1e-6) {
    OZ_CURVE_struct_s* point = STYCORNER_point_curve(top->start.point);
    if (!point) return STYCORNER_LOCAL_bcurve;
    evcrvf(std::exchange(top->curve, point));
    return 0;
  }
  const STYCORNER_CURVE_OPTION_s& o = top->option;
  int senses[2] = {1, 1};
  OZ_CURVE_struct_s* guide = nullptr;
  if (o.type == 2) {
    EndSenses(top, d, top->start.default_point, senses);
    double s[6], e[6];
    if (!CurveAt(top->start.curve, top->start.param, s, s + 3) || !CurveAt(top->end.curve, top->end.param, e, e + 3))
      return STYCORNER_LOCAL_soft_bridge;
    if (const int code = STYCORNER_brdge_by_template(s, e, senses[0], senses[1], o.template_curve, &guide)) return code;
  } else {
    double m[3];
    M::sum(top->start.default_point, top->end.default_point, m);
    M::scale(m, 0.5, m);
    EndSenses(top, d, m, senses);
    BridgeEnds b;
    b.continuity[0] = o.start_continuity;
    b.continuity[1] = o.end_continuity;
    const bool curvature = o.start_continuity > 1 || o.end_continuity > 1;
    // Type 0 shapes the bridge by depth and skew and needs the peak methods; the other types
    // reaching this branch use end magnitudes. One end with continuity above 1 is enough to pick
    // the curvature variant for both.
    b.method = o.type == 0 ? (curvature ? BRDGCRV_CURV_PEAK : BRDGCRV_TANG_PEAK)
                           : (curvature ? BRDGCRV_CURV_ENDS : BRDGCRV_TANG_ENDS);
    b.shape_method = o.type == 0 ? 1 : 0;
    b.curve[0] = top->start.curve;
    b.curve[1] = top->end.curve;
    b.param[0] = top->start.param;
    b.param[1] = top->end.param;
    b.sense[0] = senses[0];
    b.sense[1] = senses[1];
    // The same two slots carry different quantities by type. Depth and skew go in unchanged, while
    // magnitudes pass through AtLeast so that a zero does not reach the bridge.
    b.shape[0] = o.type == 0 ? o.depth : AtLeast(o.start_magnitude);
    b.shape[1] = o.type == 0 ? o.skew : AtLeast(o.end_magnitude);
    b.tolerance = o.tolerance;
    if (const int code = BuildBridge(b, &guide)) return code;
  }
  const Vorn::CurveRecord bridge(guide);
  top->option.start_body = BodyOfFace(top->start.face);
  top->option.end_body = BodyOfFace(top->end.face);
  int nearest = 0;
  // The fit degree follows the base face under the start point. If the search fails or no face
  // lies close enough, degree 4 is used rather than failing the whole curve.
  const int degree = STYCORNER_find_nearest_face(d->base_body, top->start.point, &nearest) == 0 && nearest != 0
                         ? STYCORNER_face_surface_degree(nearest)
                         : 4;
  ImprintRequest r;
  r.guide = bridge.get();
  r.body = d->base_body;
  M::copy(top->start.point, r.start_point);
  r.continuity[0] = o.start_continuity;
  r.continuity[1] = o.end_continuity;
  r.bodies[0] = top->option.start_body;
  r.bodies[1] = top->option.end_body;
  r.option_tolerance = o.tolerance;
  r.face_degree = degree;
  r.accept_first = accept_first;
  r.version = d->version;
  OZ_CURVE_struct_s* made = nullptr;
  int code = 0;
  if (o.type == 2) {
    r.tolerance = 1e-6;
    code = ImprintGuide(r, &made);
  } else {
    r.tolerance = BridgeImprintTolerance(d->version, o.tolerance);
    r.reference = bridge.get();
    code = ImprintGuide(r, &made);
    // A three-sided corner may keep the bridge itself when it cannot be imprinted. A copy is
    // needed because the holder releases the original on return. num_sides is the value from an
    // earlier pass here, as STYCORNER_update_top_curve refreshes it after this call.
    if (code != 0 && d->num_sides == 3) {
      made = BCurveCopy(bridge.get(), 1);
      code = made ? 0 : code;
    }
  }
  if (code != 0) return code;
  evcrvf(std::exchange(top->curve, made));
  return 0;
}

// Rebuilds the trims first and the bottom curve after them, each one when flagged or missing. The
// recalc flags are read here but not cleared. Run this before STYCORNER_update_top_curve, which
// relies on the open vertexes and the bottom curve left by this step.
int STYCORNER_update_boundary_curves(STYCORNER_data_t* d) {
  if (d->recalc_vertexes)
    STYCORNER_reorder_inputblends_new(d->vertexes, d->open_vertexes, d->trimcurves, &d->bottomcurve, &d->topcurve);
  const bool accept_first = d->accurate == 0;
  for (int k = 0; k < 2; ++k) {
    STYCORNER_TRIMCURVE_s& t = d->trimcurves[k];
    if (!d->recalc_trim[k] && t.curve) continue;
    // The slot is emptied before the build, so after a failure the missing curve makes the next
    // update try again even if its flag has been cleared.
    ReplaceCurve(d, &t.curve, nullptr);
    OZ_CURVE_struct_s* made = nullptr;
    if (STYCORNER_create_trimcurve(&t.ovrtx, &t.vertex, &t.option, accept_first, d->version, &made) != 0)
      return k == 0 ? STYCORNER_ERR_trim_0 : STYCORNER_ERR_trim_1;
    t.curve = made;
    // An iso trim ends where the iso line leaves the face, which moves the open vertex. The new
    // point and parameter must reach both the corner's open vertex and the top curve's matching
    // end: trim 0 feeds the start, trim 1 the end.
    if (t.option.type == 2 && d->recalc_trim[k]) {
      STYCORNER_OPEN_VRTX_s& ov = d->open_vertexes[k];
      STYCORNER_OPEN_VRTX_s& top_end = k == 0 ? d->topcurve.start : d->topcurve.end;
      M::copy(t.ovrtx.point, ov.point);
      ov.param = t.ovrtx.param;
      M::copy(t.ovrtx.point, top_end.point);
      top_end.param = t.ovrtx.param;
    }
  }
  STYCORNER_CURVE_OPTION_s& bo = d->bottomcurve.option;
  // Magnitudes and tolerance are refreshed on every call, even when the bottom curve is kept. The
  // new values have no effect on a kept curve until it is rebuilt.
  bo.start_magnitude = d->curve_options[1].start_magnitude;
  bo.end_magnitude = d->curve_options[1].end_magnitude;
  bo.tolerance = d->curve_options[1].tolerance;
  if (d->recalc_bottom || !d->bottomcurve.curve) {
    ReplaceCurve(d, &d->bottomcurve.curve, nullptr);
    if (STYCORNER_create_bottomcurve(&d->bottomcurve, accept_first, d->version, d) != 0) return STYCORNER_ERR_bottom;
  }
  return 0;
}

// Copies the user's top options, rebuilds the curve if needed, then recounts the sides. It needs
// the bottom curve of the current pass, because that curve is both the template and the fallback
// for end directions.
int STYCORNER_update_top_curve(STYCORNER_data_t* d) {
  STYCORNER_CURVE_OPTION_s& o = d->topcurve.option;
  const STYCORNER_CURVE_OPTION_s& from = d->curve_options[0];
  // Type 3 has no construction of its own for the top curve and is built as type 1, with end
  // magnitudes.
  o.type = from.type == 3 ? 1 : from.type;
  o.start_magnitude = from.start_magnitude;
  o.end_magnitude = from.end_magnitude;
  o.depth = from.depth;
  o.skew = from.skew;
  o.tolerance = from.tolerance;
  // The template is a borrowed pointer, so it is set again on every call; a rebuilt bottom curve
  // would otherwise leave it dangling.
  o.template_curve = d->bottomcurve.curve;
  if (d->recalc_top || !d->topcurve.curve) {
    ReplaceCurve(d, &d->topcurve.curve, nullptr);
    if (const int code = STYCORNER_create_topcurve(&d->topcurve, d, d->accurate == 0)) return code;
  }
  if (d->accurate) {
    const int sides = M::distance(d->topcurve.start.point, d->topcurve.end.point) < 1e-6 ? 3 : 4;
    // The comparison must come before num_sides is overwritten. Going from 4 to 3 sides sets
    // sides_changed, and a second accurate pass with the same points clears it.
    d->sides_changed = sides != d->num_sides;
    d->num_sides = sides;
  }
  return VertexOrder(d);
}

// Produces one of the two iso curves from its reference, the option's template_curve. Type 2
// bridges by template and refits the samples; the others measure a fitted copy of the reference
// and rebuild it as a bridge. The caller owns *slot.
int STYCORNER_build_iso_curve(STYCORNER_data_t* d, int index, OZ_CURVE_struct_s** slot) {
  *slot = nullptr;
  if (index < 0 || index > 1) return STYCORNER_LOCAL_iso_ends;
  STYCORNER_ISOCURVE_s& iso = d->isocurves[index];
  STYCORNER_CURVE_OPTION_s& o = iso.option;
  const OZ_CURVE_struct_s* ref = o.template_curve;
  if (!ref) return STYCORNER_LOCAL_iso_ends;
  const bool accept_first = d->accurate == 0;
  const int degree = std::max(FaceDegree(iso.start_face), FaceDegree(iso.end_face));
  const int continuity = std::clamp(std::max(o.start_continuity, o.end_continuity), 1, 2);
  if (o.type == 2) {
    double s[6], e[6];
    if (!CurveAt(ref, 0.0, s, s + 3) || !CurveAt(ref, 1.0, e, e + 3)) return STYCORNER_LOCAL_soft_bridge;
    OZ_CURVE_struct_s* soft = nullptr;
    if (const int code = STYCORNER_brdge_by_template(s, e, 1, 1, ref, &soft)) return code;
    const Vorn::CurveRecord bridge(soft);
    FitSamples samples;
    if (const int code = SampleCurve(bridge.get(), &samples)) return code;
    FitEnds ends;
    if (!CurveEnds(bridge.get(), 0, &ends)) return STYCORNER_LOCAL_no_vertex;
    ends.continuity[0] = std::clamp(o.start_continuity, 0, 2);
    ends.continuity[1] = std::clamp(o.end_continuity, 0, 2);
    int error = 0;
    const Vorn::BCurveData b(em0960(bridge.get(), 1, &error));
    // The degree must leave room for the end conditions: continuity 2 at both ends needs 2 + 2 + 1
    // = 5, whatever the faces ask for.
    const int fit_degree = std::max({b.get() ? b->order : 4, degree, ends.continuity[0] + ends.continuity[1] + 1});
    return FitWithFallbacks(samples, ends, fit_degree, o.tolerance, accept_first, slot);
  }
  // The shape of the reference read off a one-span fit of it.
  FitSamples samples;
  if (const int code = SampleCurve(ref, &samples)) return code;
  FitEnds ends;
  if (!CurveEnds(ref, continuity, &ends)) return STYCORNER_LOCAL_no_vertex;
  OZ_CURVE_struct_s* raw = nullptr;
  if (const int code = FitPointsWithEnds(samples, ends, continuity == 1 ? 3 : 5, o.tolerance, true, false, &raw))
    return code;
  const Vorn::CurveRecord fitted(raw);
  double f0[9], f1[9];
  if (evcrve(fitted.get(), 2, CurveParameter(fitted.get(), 0.0), f0) != 0 ||
      evcrve(fitted.get(), 2, CurveParameter(fitted.get(), 1.0), f1) != 0)
    return STYCORNER_LOCAL_no_vertex;
  // The bridge is hung on small stand-alone quadratics at the reference's ends, not on the
  // reference itself. They must outlive BuildBridge at the bottom, so they are held in this scope.
  const Vorn::CurveRecord start_template(QuadraticTemplate(ref, 0)), end_template(QuadraticTemplate(ref, 1));
  if (!start_template || !end_template) return STYCORNER_LOCAL_bcurve;
  BridgeEnds b;
  b.continuity[0] = o.start_continuity;
  b.continuity[1] = o.end_continuity;
  b.curve[0] = start_template.get();
  b.curve[1] = end_template.get();
  const OZ_CURVE_struct_s* templates[2] = {start_template.get(), end_template.get()};
  const double* fitted_end[2] = {f0, f1};
  for (int e = 0; e < 2; ++e) {
    double foot[3], t[3];
    if (!ClosestOnCurve(templates[e], fitted_end[e], &b.param[e], foot) || !CurveAt(templates[e], b.param[e], nullptr, t))
      return STYCORNER_LOCAL_no_vertex;
    // The end template runs backwards from the reference's end. Its tangent therefore usually
    // opposes the fitted one, which gives sense -1 there and 1 at the start.
    b.sense[e] = M::dot(t, fitted_end[e] + 3) >= 0.0 ? 1 : -1;
  }
  const double d0 = M::length(f0 + 3), d1 = M::length(f1 + 3);
  STYCORNER_CURVE_OPTION_s& stored = d->curve_options[2 + index];
  if (o.type == 1) {
    b.method = (o.start_continuity > 1 || o.end_continuity > 1) ? BRDGCRV_CURV_ENDS : BRDGCRV_TANG_ENDS;
    b.shape_method = 0;
    // Magnitudes are derived once, as the ratio of the fitted derivative length to the Hermite
    // one: 12 against 10 gives 1.2. They are stored in curve_options too, and the flag is cleared,
    // so later edits by the user are kept.
    if (iso.recalc_magnitudes) {
      double h0 = 0.0, h1 = 0.0;
      if (STYCORNER_get_hermite_end_magnitudes(f0, f1, continuity == 2, &h0, &h1) != 0 || h0 <= 0.0 || h1 <= 0.0)
        return STYCORNER_LOCAL_no_vertex;
      o.start_magnitude = stored.start_magnitude = d0 / h0;
      o.end_magnitude = stored.end_magnitude = d1 / h1;
      iso.recalc_magnitudes = 0;
    }
    b.shape[0] = AtLeast(o.start_magnitude);
    b.shape[1] = AtLeast(o.end_magnitude);
  } else if (o.type == 0) {
    b.method = (o.start_continuity == 2 || o.end_continuity == 2) ? BRDGCRV_CURV_PEAK : BRDGCRV_TANG_PEAK;
    b.shape_method = 1;
    if (iso.recalc_depth_skew) {
      double depth = 0.0, skew = 0.0;
      if (continuity == 1) {
        DepthSkewTangent(d0, d1, M::distance(f0, f1), &depth, &skew);
      } else {
        double s12[12] = {}, e12[12] = {};
        std::copy(f0, f0 + 9, s12);
        std::copy(f1, f1 + 9, e12);
        if (const int code = DepthSkewCurvature(s12, e12, d0, d1, &depth, &skew)) return code;
      }
      o.depth = stored.depth = depth;
      o.skew = stored.skew = skew;
      iso.recalc_depth_skew = 0;
    }
    b.shape[0] = o.depth;
    b.shape[1] = o.skew;
  } else {
    b.shape[0] = b.shape[1] = 1e-6;
  }
  b.tolerance = o.tolerance;
  return BuildBridge(b, slot);
}

}  // extern "C"
