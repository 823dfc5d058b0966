// Smart points: their definition classes, how each is evaluated against the
// geometry of its parents, and the creators.

#include "shapes/point.h"

#include <cmath>
#include <cstddef>

#include "document/es.h"
#include "document/es_curves.h"
#include "document/update.h"
#include "featurebase/references.h"
#include "foundry/memory.h"
#include "foundry/registration_kit.h"
#include "geom.h"
#include "motion.h"
#include "numerics/scale.h"
#include "point_internal.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/surface.h"
#include "shapes/csystem.h"
#include "shapes/entity.h"
#include "shapes/offset.h"
#include "shapes/scalar.h"
#include "shapes/xform.h"
#include "smart_internal.h"

namespace Vorn {

// Defines twelve kinds of smart point and computes their coordinates from parent scalars, curves,
// faces, points and transforms. A creator checks the parents, fills a definition object and hands
// it to NewPoint, which attaches and evaluates it. EvaluatePoint asks PointOf, which picks the
// calculation by definition class, and edits the entity if the coordinates changed.
// PointDefinitionParentAttributes drives both the listing and the replacing of parents, so a new
// kind needs an entry there as well as in PointOf and the registration. The static
// g_point_registration ties classes and methods together at load.
#define VORN_POINT_DEFINITION_BODY(Name)                           \
  int Name##ClassId = 0;                                           \
  int& Name::ThisClassId = Name##ClassId;                          \
  OM::Object* Name::Create(void* memory, int type, void* context) { \
    return memory ? new (memory) Name(type, context) : nullptr;    \
  }
// Each use defines the class id, the ThisClassId reference to it and Create. The ids are 0 until
// registration, and Create builds in memory supplied by the caller, returning null when there is
// none.
VORN_POINT_DEFINITION_BODY(POINT_three_scalars_parms)
VORN_POINT_DEFINITION_BODY(POINT_csys_3_scalars_parms)
VORN_POINT_DEFINITION_BODY(POINT_offset_parms)
VORN_POINT_DEFINITION_BODY(POINT_on_curve_parms)
VORN_POINT_DEFINITION_BODY(POINT_on_surface_parms)
VORN_POINT_DEFINITION_BODY(POINT_extract_parms)
VORN_POINT_DEFINITION_BODY(POINT_quadrant_point_parms)
VORN_POINT_DEFINITION_BODY(POINT_center_of_conic_parms)
VORN_POINT_DEFINITION_BODY(POINT_two_curves_parms)
VORN_POINT_DEFINITION_BODY(POINT_surface_curve_parms)
VORN_POINT_DEFINITION_BODY(POINT_on_arc_at_angle_parms)
VORN_POINT_DEFINITION_BODY(POINT_along_curve_parms)
#undef VORN_POINT_DEFINITION_BODY

int POINTClassId = 0;
int& POINT::ThisClassId = POINTClassId;
OM::Object* POINT::Create(void* memory, int type, void* context) {
  return memory ? new (memory) POINT(type, context) : nullptr;
}

OM::AttributeId POINT_three_scalars_parms::xAttId, POINT_three_scalars_parms::yAttId,
    POINT_three_scalars_parms::zAttId, POINT_csys_3_scalars_parms::csysAttId, POINT_csys_3_scalars_parms::xAttId,
    POINT_csys_3_scalars_parms::yAttId, POINT_csys_3_scalars_parms::zAttId, POINT_offset_parms::pointAttId,
    POINT_offset_parms::offsetAttId, POINT_on_curve_parms::curveAttId, POINT_on_curve_parms::parameterAttId,
    POINT_on_surface_parms::faceAttId, POINT_on_surface_parms::uAttId, POINT_on_surface_parms::vAttId,
    POINT_extract_parms::pointAttId, POINT_extract_parms::xformAttId, POINT_quadrant_point_parms::curveAttId,
    POINT_quadrant_point_parms::quadrantAttId, POINT_center_of_conic_parms::conicAttId,
    POINT_two_curves_parms::curve0AttId, POINT_two_curves_parms::curve1AttId, POINT_two_curves_parms::helpAttId,
    POINT_surface_curve_parms::faceAttId, POINT_surface_curve_parms::curveAttId,
    POINT_surface_curve_parms::helpAttId, POINT_on_arc_at_angle_parms::arcAttId,
    POINT_on_arc_at_angle_parms::angleAttId, POINT_along_curve_parms::pointAttId,
    POINT_along_curve_parms::curveAttId, POINT_along_curve_parms::distanceAttId;

namespace Shapes {

namespace {

// The curve record of a curve tag (none for 0), freed with its holder.
Vorn::CurveRecord PointCurveRecord(tag_t curve) { return Vorn::CurveRecord(curve ? evcrvu(curve) : nullptr); }

// Owns the surface record of a face for one scope. Copying is deleted because two holders would
// free the same record. s is null for tag 0, so users test it before evaluating.
struct PointSurfaceHold {
  SURF* s = nullptr;
  explicit PointSurfaceHold(tag_t face) : s(face ? evsrfu_01(face) : nullptr) {}
  ~PointSurfaceHold() { evsrff(s); }
  PointSurfaceHold(const PointSurfaceHold&) = delete;
  PointSurfaceHold& operator=(const PointSurfaceHold&) = delete;
};

bool PointCurveAt(const OZ_CURVE_struct_s* c, double t, double* p) {
  // Evaluates into a local array, so p is left alone when the evaluator fails or returns values
  // that are not finite.
  double out[3];
  if (evcrve(c, 0, t, out) != 0 || !Finite(out, 3)) return false;
  Copy(out, p);
  return true;
}

}  // namespace

tag_t PointCurveTag(tag_t t) {
  // Reduces a parent to a tag the curve evaluator can use: an edge reference gives the edge it
  // stands for, curve entities pass through, and a solid entity passes if it is an edge. Anything
  // else gives 0, which callers read as "no curve". Definitions store the tag before this step, so
  // a reference is resolved afresh at each evaluation.
  if (auto* e = Find<EDGE_REFERENCE>(t)) return static_cast<tag_t>(ASSO_ask_kv_tag_of_eref(e));
  switch (RM_ask_entity_type(t)) {
    case RM_type_line:
    case RM_type_arc:
    case RM_type_conic:
    case RM_type_spline: return t;
    case RM_type_solid: return ES_solid_is_an_edge(t) ? t : 0;
    default: return 0;
  }
}

tag_t PointFaceTag(tag_t t) {
  // The same reduction for faces: a reference is resolved, a face passes, the rest gives 0.
  if (auto* f = Find<FACE_REFERENCE>(t)) return static_cast<tag_t>(ASSO_ask_kv_tag_of_fref(f));
  return RM_ask_entity_type(t) == RM_type_solid && ES_solid_is_a_face(t) ? t : 0;
}

bool CsysPlacement(tag_t csys, double* m) {
  // A transform is used directly and a CSYSTEM through its transform. Failing both, the tag has to
  // be a coordinate system entity, whose origin and axes are assembled into a placement. False
  // means that m holds no usable result.
  const tag_t xform = XFORM_is_xform(csys) ? csys : CSYSTEM_is_csystem(csys) ? CSYSTEM_ask_xform(csys) : 0;
  if (xform) return XFORM_ask_xform(xform, m) == 0;
  Vorn::Math::Frame frame;
  if (RM_ask_entity_type(csys) != RM_type_csys || ES_ask_csys_origin(csys, frame.origin) != 0 ||
      ES_ask_matrix_values_of_entity(csys, frame.axes) != 0)
    return false;
  frame.placement().store(m);
  return true;
}

// Fills the unused places of the four-entry lists below; users skip it through IsValid.
constexpr OM::AttributeId kNoAtt{};

// Lists the attributes of a definition that hold parent tags. Plain values such as the quadrant
// number and the help point are left out, since they refer to no entity. The first matching class
// wins, so a class derived from another listed one would have to be tested before it.
std::array<OM::AttributeId, 4> PointDefinitionParentAttributes(const OM_object_t* parms) {
  const int cls = parms ? OM_ask_object_class(parms) : 0;
  const auto is = [cls](int id) { return cls && OM_is_subclass(cls, id); };
  if (is(POINT_three_scalars_parmsClassId))
    return {POINT_three_scalars_parms::xAttId, POINT_three_scalars_parms::yAttId, POINT_three_scalars_parms::zAttId,
            kNoAtt};
  if (is(POINT_csys_3_scalars_parmsClassId))
    return {POINT_csys_3_scalars_parms::csysAttId, POINT_csys_3_scalars_parms::xAttId,
            POINT_csys_3_scalars_parms::yAttId, POINT_csys_3_scalars_parms::zAttId};
  if (is(POINT_offset_parmsClassId)) return {POINT_offset_parms::pointAttId, POINT_offset_parms::offsetAttId, kNoAtt, kNoAtt};
  if (is(POINT_on_curve_parmsClassId))
    return {POINT_on_curve_parms::curveAttId, POINT_on_curve_parms::parameterAttId, kNoAtt, kNoAtt};
  if (is(POINT_on_surface_parmsClassId))
    return {POINT_on_surface_parms::faceAttId, POINT_on_surface_parms::uAttId, POINT_on_surface_parms::vAttId, kNoAtt};
  if (is(POINT_extract_parmsClassId)) return {POINT_extract_parms::pointAttId, POINT_extract_parms::xformAttId, kNoAtt, kNoAtt};
  if (is(POINT_quadrant_point_parmsClassId)) return {POINT_quadrant_point_parms::curveAttId, kNoAtt, kNoAtt, kNoAtt};
  if (is(POINT_center_of_conic_parmsClassId)) return {POINT_center_of_conic_parms::conicAttId, kNoAtt, kNoAtt, kNoAtt};
  if (is(POINT_two_curves_parmsClassId))
    return {POINT_two_curves_parms::curve0AttId, POINT_two_curves_parms::curve1AttId, kNoAtt, kNoAtt};
  if (is(POINT_surface_curve_parmsClassId))
    return {POINT_surface_curve_parms::faceAttId, POINT_surface_curve_parms::curveAttId, kNoAtt, kNoAtt};
  if (is(POINT_on_arc_at_angle_parmsClassId))
    return {POINT_on_arc_at_angle_parms::arcAttId, POINT_on_arc_at_angle_parms::angleAttId, kNoAtt, kNoAtt};
  if (is(POINT_along_curve_parmsClassId))
    return {POINT_along_curve_parms::pointAttId, POINT_along_curve_parms::curveAttId,
            POINT_along_curve_parms::distanceAttId, kNoAtt};
  return {kNoAtt, kNoAtt, kNoAtt, kNoAtt};
}

void PointDefinitionParents(const OM_object_t* parms, tag_t parents[4], int* count) {
  *count = 0;
  for (OM::AttributeId id : PointDefinitionParentAttributes(parms)) {
    // Parents that are 0 are dropped, so an extract without a transform reports one parent and not
    // two. The count cannot exceed the four places of the array.
    const tag_t t = id.IsValid() ? OM_ask_tag(parms, id) : 0;
    if (t) parents[(*count)++] = t;
  }
}

}  // namespace Shapes
}  // namespace Vorn

namespace {

using namespace Vorn;
using namespace Vorn::Shapes;

// u is a fraction of the curve's parameter range, not a raw parameter: with limits 2 and 6, u =
// 0.25 evaluates at 3. It is not clamped, so u = 1.5 asks the evaluator for 8.
int PointOnCurve(tag_t curve, double u, double* p) {
  const Vorn::CurveRecord h = PointCurveRecord(PointCurveTag(curve));
  double l[2];
  if (!h.get() || evcrvp(h.get(), l) != 0) return SHAPES_ERR_no_curve;
  return PointCurveAt(h.get(), l[0] + (l[1] - l[0]) * u, p) ? 0 : SHAPES_ERR_no_curve;
}

int PointOnFace(tag_t face, double u, double v, double* p) {
  PointSurfaceHold h(PointFaceTag(face));
  // Written as negated comparisons so that a NaN limit is refused along with an empty or reversed
  // range.
  if (!h.s || !(h.s->u_range[1] > h.s->u_range[0]) || !(h.s->v_range[1] > h.s->v_range[0]))
    return SHAPES_ERR_no_surface;
  EVM_surf_eval_data_s e;
  // u and v are fractions of the surface ranges, as on a curve: a range of 10 to 30 and u = 0.5
  // give 20.
  const double su = h.s->u_range[0] + (h.s->u_range[1] - h.s->u_range[0]) * u;
  const double sv = h.s->v_range[0] + (h.s->v_range[1] - h.s->v_range[0]) * v;
  if (evsrfe(h.s, su, sv, 0, &e) != 0 || !Finite(e.point, 3)) return SHAPES_ERR_no_surface;
  Copy(e.point, p);
  return 0;
}

// Centre, axes and radius of an arc parent; false for anything else.
bool PointArcOf(tag_t curve, EVC_arc_data_s* arc) {
  const Vorn::CurveRecord h = PointCurveRecord(PointCurveTag(curve));
  return h.get() && EVC_ask_arc_data(h.get(), arc) == 0;
}

int PointOnArc(tag_t arc, double degrees, double* p) {
  EVC_arc_data_s a;
  if (!PointArcOf(arc, &a)) return SHAPES_ERR_no_curve;
  // The angle is in degrees from the arc's X axis towards its Y axis. Radius 2 at 90 degrees gives
  // the centre plus 2 along Y. The arc's own ends are not considered, so the point may lie on the
  // rest of the circle.
  const double r = degrees * M_PI / 180.0, c = std::cos(r) * a.radius, s = std::sin(r) * a.radius;
  for (int i = 0; i < 3; ++i) p[i] = a.centre[i] + c * a.x_axis[i] + s * a.y_axis[i];
  return 0;
}

int CentreOfConic(tag_t conic, double* p) {
  const Vorn::CurveRecord h = PointCurveRecord(PointCurveTag(conic));
  if (!h.get()) return SHAPES_ERR_no_curve;
  EVC_arc_data_s a;
  double c[3], s0, s1, ax0[3], ax1[3];
  // The readers are tried in turn, arc first, then ellipse and hyperbola. A curve that answers to
  // none of them has no centre to give and ends as SHAPES_ERR_no_curve.
  if (EVC_ask_arc_data(h.get(), &a) == 0) {
    Copy(a.centre, p);
  } else if (EVC_ask_ellipse_data(h.get(), c, &s0, &s1, ax0, ax1) == 0 ||
             EVC_ask_hyperbola_data(h.get(), c, &s0, &s1, ax0, ax1) == 0) {
    Copy(c, p);
  } else {
    return SHAPES_ERR_no_curve;
  }
  return 0;
}

// The help point, or the middle of the curve without one.
bool PointHelp(tag_t curve, const double* help, double* out) {
  // PointSetHelp stores NaN for a missing help point, so the finite test is what detects "none
  // given" in a stored definition.
  if (help && Finite(help, 3)) {
    Copy(help, out);
    return true;
  }
  return PointOnCurve(curve, 0.5, out) == 0;
}

int TwoCurvePoint(tag_t curve0, tag_t curve1, const double* help, double* p) {
  const tag_t a = PointCurveTag(curve0), b = PointCurveTag(curve1);
  double h[3], t0 = 0, t1 = 0;
  int status = 0;
  // The default help point comes from the first curve, so without one the order of the two curves
  // can matter to the result.
  if (!a || !b || !PointHelp(curve0, help, h)) return SHAPES_ERR_no_curve;
  if (em10(a, b, h, &status, p, &t0, &t1) != 0) return SHAPES_ERR_no_curve;
  // The call may succeed without giving a point; just status 1 counts as a solution.
  return status == 1 ? 0 : SHAPES_ERR_no_solution;
}

// Finds where a curve meets a surface by minimising the distance between them. The gap is sampled
// along the curve, each sampled minimum is refined, and those that close to within the distance
// tolerance are taken as crossings. Of several crossings the one nearest the help point is
// returned.
int SurfaceCurvePoint(tag_t face, tag_t curve, const double* help, double* p) {
  const Vorn::CurveRecord c = PointCurveRecord(PointCurveTag(curve));
  PointSurfaceHold s(PointFaceTag(face));
  double l[2], h[3];
  if (!c.get() || evcrvp(c.get(), l) != 0 || !PointHelp(curve, help, h)) return SHAPES_ERR_no_curve;
  if (!s.s) return SHAPES_ERR_no_surface;
  // Distance from the curve at t to its foot on the surface.
  const auto gap = [&](double t, double* at) {
    double q[3], uv[2];
    EVM_surf_eval_data_s e;
    // A parameter that cannot be evaluated or projected counts as infinitely far, so it loses
    // against a valid neighbour instead of ending the search.
    if (!PointCurveAt(c.get(), t, q) || em76b(s.s, q, uv) != 0 || evsrfe(s.s, uv[0], uv[1], 0, &e) != 0) return HUGE_VAL;
    if (at) Copy(q, at);
    return std::sqrt(distance2(q, e.point));
  };
  constexpr int kSamples = 64;
  double d[kSamples + 1];
  // 64 equal intervals need 65 samples, the curve's two ends included, so a crossing at an end is
  // also considered.
  for (int i = 0; i <= kSamples; ++i) d[i] = gap(l[0] + (l[1] - l[0]) * i / kSamples, nullptr);
  const double tol = TOLER_ask_distance_tol();
  double best = HUGE_VAL;
  bool found = false;
  for (int i = 0; i <= kSamples; ++i) {
    // Keeps samples that no neighbour undercuts. The comparison is strict, so equal neighbours all
    // stay candidates, as along a stretch with a constant gap. The last test is needed because a
    // run of failed samples is equal too and would otherwise pass.
    if ((i > 0 && d[i - 1] < d[i]) || (i < kSamples && d[i + 1] < d[i]) || d[i] == HUGE_VAL) continue;
    // Golden-section search on the bracket around the sampled minimum.
    double lo = l[0] + (l[1] - l[0]) * (i > 0 ? i - 1 : i) / kSamples;
    // The bracket reaches one sample to either side and stops at the curve's ends. With limits 0
    // and 1, sample 10 searches from 9/64 to 11/64, and sample 0 from 0 to 1/64.
    double hi = l[0] + (l[1] - l[0]) * (i < kSamples ? i + 1 : i) / kSamples;
    // g is about 0.618, the share of the bracket kept by each step.
    const double g = 0.5 * (std::sqrt(5.0) - 1.0);
    // The width limit grows with the size of the parameter, and the added 1 keeps it above zero
    // near parameter 0. The step count ends the loop when rounding stops the bracket from
    // shrinking.
    for (int k = 0; k < 100 && hi - lo > 1e-14 * (1.0 + std::fabs(hi)); ++k) {
      const double m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
      if (gap(m1, nullptr) < gap(m2, nullptr))
        hi = m2;
      else
        lo = m1;
    }
    double q[3] = {0, 0, 0};
    // A minimum above the tolerance is a near miss, where the curve passes the surface without
    // touching it. A failed evaluation gives HUGE_VAL and is dropped here too, so q is valid
    // below.
    if (gap(0.5 * (lo + hi), q) > tol) continue;
    // Squared distances are enough for picking the nearest crossing.
    const double dh = distance2(q, h);
    if (dh < best) {
      best = dh;
      Copy(q, p);
      found = true;
    }
  }
  return found ? 0 : SHAPES_ERR_no_solution;
}

// Walks a given arc length along the curve from the point on it closest to the base. The base need
// not lie on the curve. The parameter is found by bisection on the measured length.
int AlongCurvePoint(tag_t base, tag_t curve, double distance, double* p) {
  const Vorn::CurveRecord c = PointCurveRecord(PointCurveTag(curve));
  double l[2], b[3], t0 = 0, q[3];
  if (!c.get() || evcrvp(c.get(), l) != 0) return SHAPES_ERR_no_curve;
  if (!PointCoordinates(base, b)) return SHAPES_ERR_not_point;
  if (EVC_ask_closest_point(c.get(), b, 0, &t0, q) != 0) return SHAPES_ERR_no_curve;
  // The sign chooses the direction: zero or positive goes towards the upper limit, negative
  // towards the lower.
  const double end = distance >= 0.0 ? l[1] : l[0];
  const double target = std::fabs(distance);
  const auto length = [&](double t) {
    const double r[2] = {t0, t};
    double s = 0.0;
    // A real length is not negative, so -1 can stand for a failed measurement.
    return ev_crv_length(c.get(), r, &s) == 0 ? s : -1.0;
  };
  const double total = length(end);
  if (total < 0.0) return SHAPES_ERR_no_curve;
  // The small allowance lets a distance equal to the remaining length succeed despite rounding. On
  // a line of length 10 with the base at 7, a distance of 3 reaches the end and 4 has no solution.
  if (target > total * (1.0 + 1e-12) + 1e-12) return SHAPES_ERR_no_solution;
  // lo is the near side and hi the far side, not the smaller and larger value. On a line with
  // parameters 0 to 10 equal to length, base 7 and distance -2 start with lo = 7 and hi = 0; the
  // middle 3.5 is 3.5 away, too far, so hi becomes 3.5, and the search closes on 5. This is why
  // the width is taken with fabs.
  double lo = t0, hi = end;
  for (int k = 0; k < 200 && std::fabs(hi - lo) > 1e-15 * (1.0 + std::fabs(hi)); ++k) {
    const double mid = 0.5 * (lo + hi);
    if (length(mid) < target)
      lo = mid;
    else
      hi = mid;
  }
  return PointCurveAt(c.get(), 0.5 * (lo + hi), p) ? 0 : SHAPES_ERR_no_curve;
}

int PointScalarsOf(const tag_t* s, int n, double* v) {
  // Stops at the first tag that gives no scalar value; v may then be partly filled, so callers use
  // it after a 0 return.
  for (int i = 0; i < n; ++i)
    if (!ScalarValue(s[i], v + i)) return SHAPES_ERR_not_scalar;
  return 0;
}

// The coordinates the definition gives now.
int PointOf(OM_object_t* parms, double* p) {
  // The tests run from class to class and the first match returns. Parents are read anew on each
  // call, so one that has since become unusable shows up as an error code here, even though the
  // creator accepted it.
  const int cls = OM_ask_object_class(parms);
  if (OM_is_subclass(cls, POINT_three_scalars_parmsClassId)) {
    const auto* d = static_cast<const POINT_three_scalars_parms*>(parms);
    const tag_t s[3] = {d->x, d->y, d->z};
    return PointScalarsOf(s, 3, p);
  }
  if (OM_is_subclass(cls, POINT_csys_3_scalars_parmsClassId)) {
    const auto* d = static_cast<const POINT_csys_3_scalars_parms*>(parms);
    const tag_t s[3] = {d->x, d->y, d->z};
    double local[3], m[16];
    if (int code = PointScalarsOf(s, 3, local)) return code;
    if (!CsysPlacement(d->csys, m)) return SHAPES_ERR_not_csys;
    // The scalars are coordinates in the coordinate system, and the placement carries them to the
    // space of the point.
    Vorn::Math::Placement::of(m).apply_point(local, p);
    return 0;
  }
  if (OM_is_subclass(cls, POINT_offset_parmsClassId)) {
    const auto* d = static_cast<const POINT_offset_parms*>(parms);
    double b[3], v[3];
    if (!PointCoordinates(d->point, b)) return SHAPES_ERR_not_point;
    if (OFFSET_ask_offset(d->offset, v) != 0) return SHAPES_ERR_not_offset;
    for (int i = 0; i < 3; ++i) p[i] = b[i] + v[i];
    return 0;
  }
  if (OM_is_subclass(cls, POINT_on_curve_parmsClassId)) {
    const auto* d = static_cast<const POINT_on_curve_parms*>(parms);
    double u = 0;
    if (!ScalarValue(d->parameter, &u)) return SHAPES_ERR_not_scalar;
    return PointOnCurve(d->curve, u, p);
  }
  if (OM_is_subclass(cls, POINT_on_surface_parmsClassId)) {
    const auto* d = static_cast<const POINT_on_surface_parms*>(parms);
    double u = 0, v = 0;
    if (!ScalarValue(d->u, &u) || !ScalarValue(d->v, &v)) return SHAPES_ERR_not_scalar;
    return PointOnFace(d->face, u, v, p);
  }
  if (OM_is_subclass(cls, POINT_extract_parmsClassId)) {
    const auto* d = static_cast<const POINT_extract_parms*>(parms);
    double s[3], m[16];
    if (!PointCoordinates(d->point, s)) return SHAPES_ERR_not_point;
    // The transform is optional; without one the point coincides with its source.
    if (!d->xform) {
      Copy(s, p);
      return 0;
    }
    if (XFORM_ask_xform(d->xform, m) != 0) return SHAPES_ERR_not_xform;
    Vorn::Math::Placement::of(m).apply_point(s, p);
    return 0;
  }
  if (OM_is_subclass(cls, POINT_quadrant_point_parmsClassId)) {
    const auto* d = static_cast<const POINT_quadrant_point_parms*>(parms);
    // Checked again because the value comes from the stored attribute, not from the creator's
    // argument. Quadrant 3 means 270 degrees, the centre minus one radius along Y.
    if (d->quadrant < 0 || d->quadrant > 3) return SHAPES_ERR_bad_value;
    return PointOnArc(d->curve, 90.0 * d->quadrant, p);
  }
  if (OM_is_subclass(cls, POINT_center_of_conic_parmsClassId))
    return CentreOfConic(static_cast<const POINT_center_of_conic_parms*>(parms)->conic, p);
  if (OM_is_subclass(cls, POINT_two_curves_parmsClassId)) {
    const auto* d = static_cast<const POINT_two_curves_parms*>(parms);
    return TwoCurvePoint(d->curve0, d->curve1, d->help, p);
  }
  if (OM_is_subclass(cls, POINT_surface_curve_parmsClassId)) {
    const auto* d = static_cast<const POINT_surface_curve_parms*>(parms);
    return SurfaceCurvePoint(d->face, d->curve, d->help, p);
  }
  if (OM_is_subclass(cls, POINT_on_arc_at_angle_parmsClassId)) {
    const auto* d = static_cast<const POINT_on_arc_at_angle_parms*>(parms);
    double a = 0;
    if (!ScalarValue(d->angle, &a)) return SHAPES_ERR_not_scalar;
    return PointOnArc(d->arc, a, p);
  }
  if (OM_is_subclass(cls, POINT_along_curve_parmsClassId)) {
    const auto* d = static_cast<const POINT_along_curve_parms*>(parms);
    double s = 0;
    if (!ScalarValue(d->distance, &s)) return SHAPES_ERR_not_scalar;
    return AlongCurvePoint(d->point, d->curve, s, p);
  }
  // Reached when the definition belongs to none of the classes above, for instance after a new one
  // was registered without a branch here.
  return SHAPES_ERR_wrong_definition;
}

int EvaluatePoint(tag_t so, OM_object_t* parms) {
  double p[3];
  if (int code = PointOf(parms, p)) return code;
  // Checked before the entity is touched, so a bad result leaves the point at its last good
  // position.
  if (!Finite(p, 3)) return SHAPES_ERR_not_finite;
  double now[3];
  // Equal coordinates skip the edit, so an evaluation that changes nothing does not touch the
  // entity. The comparison is exact, so even a tiny difference is written.
  if (PointCoordinates(so, now) && now[0] == p[0] && now[1] == p[1] && now[2] == p[2]) return 0;
  return ES_edit_point(so, p);
}

int PointParents(tag_t, OM_object_t* parms, int, int* count, tag_t** parents) {
  int n = 0;
  tag_t t[4] = {};
  PointDefinitionParents(parms, t, &n);
  // Unused places are passed as 0, which keeps the list at a fixed four entries.
  return ListParents({t[0], t[1], t[2], t[3]}, count, parents);
}

int ReplacePointParent(tag_t, OM_object_t* parms, tag_t old_parent, tag_t new_parent) {
  // The loop goes on after a match because one entity may fill several places, such as the same
  // scalar for x and y. No match is not an error.
  for (OM::AttributeId id : PointDefinitionParentAttributes(parms))
    if (id.IsValid() && OM_ask_tag(parms, id) == old_parent) OM_set_tag(parms, id, new_parent);
  return 0;
}

// Moves a point of three scalars by writing its scalars, an offset point by
// moving its base point and its offset vector; the others follow their parents.
int TransformPoint(tag_t so, OM_object_t* parms, const double m[16]) {
  const int cls = OM_ask_object_class(parms);
  double p[3], q[3];
  // Starts from the point's present coordinates, so q is where the point has to end up whatever
  // its definition.
  if (!PointCoordinates(so, p)) return SHAPES_ERR_not_point;
  Vorn::Math::Placement::of(m).apply_point(p, q);
  if (OM_is_subclass(cls, POINT_three_scalars_parmsClassId)) {
    const auto* d = static_cast<const POINT_three_scalars_parms*>(parms);
    const tag_t s[3] = {d->x, d->y, d->z};
    for (int i = 0; i < 3; ++i)
      if (int code = WriteScalarValue(s[i], q[i])) return code;
    return 0;
  }
  if (OM_is_subclass(cls, POINT_offset_parmsClassId)) {
    const auto* d = static_cast<const POINT_offset_parms*>(parms);
    double b[3], nb[3];
    if (!PointCoordinates(d->point, b)) return SHAPES_ERR_not_point;
    Vorn::Math::Placement::of(m).apply_point(b, nb);
    // A smart base is moved through its own definition and then read back, because it may not land
    // exactly where the transform alone would put it. A plain base is edited straight to the
    // computed place.
    if (SO_is_so(d->point)) {
      if (int code = SO_transform(d->point, m)) return code;
      PointCoordinates(d->point, nb);
    } else if (int code = ES_edit_point(d->point, nb)) {
      return code;
    }
    // The offset is taken between the new positions, so it turns with the motion. With base
    // (1,0,0), offset (2,0,0) and a quarter turn about Z, the base goes to (0,1,0), the point to
    // (0,3,0) and the offset becomes (0,2,0).
    const double v[3] = {q[0] - nb[0], q[1] - nb[1], q[2] - nb[2]};
    return OFFSET_edit_offset(d->offset, v);
  }
  return 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// Marks the tag attributes as two-way references; the quadrant and the help points, being plain
// values, use 0 instead.
constexpr unsigned kRef = OM::AttFlagTwoWay;
constexpr auto PAtt = &OM::MemberAttribute;
// Takes the id variable, the name and the offset from one member name, so the three cannot drift
// apart. The warning is silenced because offsetof is applied to classes that are not standard
// layout.
#define POINT_TAG_ATT(Class, member, number) \
  PAtt(&Class##ClassId, &Class::member##AttId, #member, number, offsetof(Class, member), kRef, OM::AttTypeTag, 0)
// Attribute numbers follow on from the number of their class: class 1310 has 1311 to 1313. The
// tables below keep to the same pattern, and a new attribute needs a number not yet taken.
const OM::ClassAttributeStruct kThreeScalarsAtts[] = {POINT_TAG_ATT(POINT_three_scalars_parms, x, 1311),
                                                      POINT_TAG_ATT(POINT_three_scalars_parms, y, 1312),
                                                      POINT_TAG_ATT(POINT_three_scalars_parms, z, 1313)};
const OM::ClassAttributeStruct kCsysScalarsAtts[] = {
    POINT_TAG_ATT(POINT_csys_3_scalars_parms, csys, 1321), POINT_TAG_ATT(POINT_csys_3_scalars_parms, x, 1322),
    POINT_TAG_ATT(POINT_csys_3_scalars_parms, y, 1323), POINT_TAG_ATT(POINT_csys_3_scalars_parms, z, 1324)};
const OM::ClassAttributeStruct kOffsetPointAtts[] = {POINT_TAG_ATT(POINT_offset_parms, point, 1331),
                                                     POINT_TAG_ATT(POINT_offset_parms, offset, 1332)};
const OM::ClassAttributeStruct kOnCurveAtts[] = {POINT_TAG_ATT(POINT_on_curve_parms, curve, 1341),
                                                 POINT_TAG_ATT(POINT_on_curve_parms, parameter, 1342)};
const OM::ClassAttributeStruct kOnSurfaceAtts[] = {POINT_TAG_ATT(POINT_on_surface_parms, face, 1351),
                                                   POINT_TAG_ATT(POINT_on_surface_parms, u, 1352),
                                                   POINT_TAG_ATT(POINT_on_surface_parms, v, 1353)};
const OM::ClassAttributeStruct kExtractPointAtts[] = {POINT_TAG_ATT(POINT_extract_parms, point, 1361),
                                                      POINT_TAG_ATT(POINT_extract_parms, xform, 1362)};
const OM::ClassAttributeStruct kQuadrantAtts[] = {
    POINT_TAG_ATT(POINT_quadrant_point_parms, curve, 1371),
    PAtt(&POINT_quadrant_point_parmsClassId, &POINT_quadrant_point_parms::quadrantAttId, "quadrant", 1372,
         offsetof(POINT_quadrant_point_parms, quadrant), 0, OM::AttTypeInt, 0)};
const OM::ClassAttributeStruct kConicCentreAtts[] = {POINT_TAG_ATT(POINT_center_of_conic_parms, conic, 1381)};
// The help point is one attribute of three doubles, which is why PointSetHelp writes three values
// even when there is none.
const OM::ClassAttributeStruct kTwoCurvesAtts[] = {
    POINT_TAG_ATT(POINT_two_curves_parms, curve0, 1391), POINT_TAG_ATT(POINT_two_curves_parms, curve1, 1392),
    PAtt(&POINT_two_curves_parmsClassId, &POINT_two_curves_parms::helpAttId, "help", 1393,
         offsetof(POINT_two_curves_parms, help), 0, OM::AttTypeDouble, 3)};
const OM::ClassAttributeStruct kSurfaceCurveAtts[] = {
    POINT_TAG_ATT(POINT_surface_curve_parms, face, 1401), POINT_TAG_ATT(POINT_surface_curve_parms, curve, 1402),
    PAtt(&POINT_surface_curve_parmsClassId, &POINT_surface_curve_parms::helpAttId, "help", 1403,
         offsetof(POINT_surface_curve_parms, help), 0, OM::AttTypeDouble, 3)};
const OM::ClassAttributeStruct kArcAngleAtts[] = {POINT_TAG_ATT(POINT_on_arc_at_angle_parms, arc, 1411),
                                                  POINT_TAG_ATT(POINT_on_arc_at_angle_parms, angle, 1412)};
const OM::ClassAttributeStruct kAlongCurveAtts[] = {POINT_TAG_ATT(POINT_along_curve_parms, point, 1421),
                                                    POINT_TAG_ATT(POINT_along_curve_parms, curve, 1422),
                                                    POINT_TAG_ATT(POINT_along_curve_parms, distance, 1423)};
#undef POINT_TAG_ATT
#pragma GCC diagnostic pop

template <size_t N>
constexpr unsigned PointAttCount(const OM::ClassAttributeStruct (&)[N]) {
  // Takes the length from the array type, so a table can grow without a separate count to
  // maintain; a plain pointer would not compile.
  return N;
}

// Registers the point classes and their methods when the static object is constructed and undoes
// it when that object is destroyed.
struct PointRegistration {
  static constexpr int kCount = 13;
  OM::ClassRegistrant* registrants[kCount] = {};
  PointRegistration() {
    static const char* const names[] = {"SHAPES", "Vorn::SHAPES"};
    constexpr unsigned Sub = OM::ClassFlagSubObject;
#define POINT_CLASS(Class, number, atts)                                                                   \
  OM::PlatformClass {                                                                                      \
    "Vorn::" #Class, &Class##ClassId, number, Sub, PointAttCount(atts), atts, "Vorn::OM::SubObject", Class::Create, \
        Class::Size                                                                                        \
  }
    // POINT itself has to stay at index 0, because the loop that registers definition methods
    // starts at 1. A new class also needs kCount raised.
    const OM::PlatformClass classes[kCount] = {
        {"Vorn::POINT", &POINTClassId, 1300, 0, 0, nullptr, "Vorn::RM_displayable_entity", POINT::Create,
         POINT::Size},
        POINT_CLASS(POINT_three_scalars_parms, 1310, kThreeScalarsAtts),
        POINT_CLASS(POINT_csys_3_scalars_parms, 1320, kCsysScalarsAtts),
        POINT_CLASS(POINT_offset_parms, 1330, kOffsetPointAtts),
        POINT_CLASS(POINT_on_curve_parms, 1340, kOnCurveAtts),
        POINT_CLASS(POINT_on_surface_parms, 1350, kOnSurfaceAtts),
        POINT_CLASS(POINT_extract_parms, 1360, kExtractPointAtts),
        POINT_CLASS(POINT_quadrant_point_parms, 1370, kQuadrantAtts),
        POINT_CLASS(POINT_center_of_conic_parms, 1380, kConicCentreAtts),
        POINT_CLASS(POINT_two_curves_parms, 1390, kTwoCurvesAtts),
        POINT_CLASS(POINT_surface_curve_parms, 1400, kSurfaceCurveAtts),
        POINT_CLASS(POINT_on_arc_at_angle_parms, 1410, kArcAngleAtts),
        POINT_CLASS(POINT_along_curve_parms, 1420, kAlongCurveAtts),
    };
#undef POINT_CLASS
    // The classes are built before their methods are registered, since the calls below read the
    // class ids, which start at 0.
    for (int i = 0; i < kCount; ++i) registrants[i] = OM::BuildRegistrant(classes[i], names, 1);
    const SO_class_methods_t methods = {EvaluatePoint, PointParents, TransformPoint, nullptr};
    for (int i = 1; i < kCount; ++i) {
      SO_register_parms_class(*classes[i].classId, &methods);
      SO_register_replace_parent(*classes[i].classId, ReplacePointParent);
    }
    // Points of the POINT class and entities of the plain point type are registered for update
    // separately, and the destructor withdraws both.
    RegisterSmartUpdate(POINTClassId);
    RegisterPlainSmartUpdate(RM_type_point);
  }
  ~PointRegistration() {
    // The update entries go first, while the classes they refer to still exist. The registrants
    // are then destroyed in reverse order, so POINT goes last.
    UPDATE_unregister_plain_smart_type(RM_type_point);
    UPDATE_unregister_class(POINTClassId);
    for (int i = kCount - 1; i >= 0; --i)
      if (registrants[i]) OM::ClassRegistrant::Destroy(registrants[i]);
  }
} g_point_registration;

template <class T>
T* NewPointParms(int classId) {
  // The cast is unchecked, so classId has to be the id of T or of a class derived from it.
  return static_cast<T*>(OM_create_object(classId));
}

tag_t NewPoint(tag_t owner, int update_option, OM_object_t* parms) {
  const double origin[3] = {0, 0, 0};
  // The entity is made at the origin as a placeholder; the evaluation that follows gives it its
  // real coordinates.
  return AttachAndEvaluate(NewSmartEntity(POINTClassId, owner, RM_type_point, origin, 3), parms, update_option);
}

bool PointAllScalars(const tag_t* s, int n) {
  // A null array is refused here, so the creators can pass their argument on untested.
  if (!s) return false;
  for (int i = 0; i < n; ++i)
    if (!SCALAR_is_scalar(s[i])) return false;
  return true;
}

void PointSetHelp(OM_object_t* parms, OM::AttributeId id, const double* help) {
  // NaN stands for "no help point", since (0,0,0) would be a valid one. PointHelp then falls back
  // to the middle of the curve.
  const double none[3] = {NAN, NAN, NAN};
  SetReals(parms, id, help && Finite(help, 3) ? help : none, 3);
}

}  // namespace

extern "C" {

tag_t POINT_create_three_scalars(tag_t owner, int update_option, const tag_t scalars[3]) {
  // As in the other creators, the parents are tested before the definition object is made, so a
  // refusal returns 0 and leaves nothing behind.
  if (!PointAllScalars(scalars, 3)) return 0;
  auto* p = NewPointParms<POINT_three_scalars_parms>(POINT_three_scalars_parmsClassId);
  OM_set_tag(p, POINT_three_scalars_parms::xAttId, scalars[0]);
  OM_set_tag(p, POINT_three_scalars_parms::yAttId, scalars[1]);
  OM_set_tag(p, POINT_three_scalars_parms::zAttId, scalars[2]);
  return NewPoint(owner, update_option, p);
}

tag_t POINT_create_csys_3_scalars(tag_t owner, int update_option, tag_t csys, const tag_t scalars[3]) {
  double m[16];
  // The placement is computed just to prove that the coordinate system can be read; the definition
  // stores its tag, so later changes to it are followed.
  if (!PointAllScalars(scalars, 3) || !CsysPlacement(csys, m)) return 0;
  auto* p = NewPointParms<POINT_csys_3_scalars_parms>(POINT_csys_3_scalars_parmsClassId);
  OM_set_tag(p, POINT_csys_3_scalars_parms::csysAttId, csys);
  OM_set_tag(p, POINT_csys_3_scalars_parms::xAttId, scalars[0]);
  OM_set_tag(p, POINT_csys_3_scalars_parms::yAttId, scalars[1]);
  OM_set_tag(p, POINT_csys_3_scalars_parms::zAttId, scalars[2]);
  return NewPoint(owner, update_option, p);
}

tag_t POINT_create_offset(tag_t owner, int update_option, tag_t point, tag_t offset) {
  if (!POINT_is_point(point) || !OFFSET_is_offset(offset)) return 0;
  auto* p = NewPointParms<POINT_offset_parms>(POINT_offset_parmsClassId);
  OM_set_tag(p, POINT_offset_parms::pointAttId, point);
  OM_set_tag(p, POINT_offset_parms::offsetAttId, offset);
  return NewPoint(owner, update_option, p);
}

tag_t POINT_create_on_curve(tag_t owner, int update_option, tag_t curve, tag_t parameter) {
  // The test resolves the curve, but the tag is stored as given, so an edge reference stays a
  // reference.
  if (!PointCurveTag(curve) || !SCALAR_is_scalar(parameter)) return 0;
  auto* p = NewPointParms<POINT_on_curve_parms>(POINT_on_curve_parmsClassId);
  OM_set_tag(p, POINT_on_curve_parms::curveAttId, curve);
  OM_set_tag(p, POINT_on_curve_parms::parameterAttId, parameter);
  return NewPoint(owner, update_option, p);
}

tag_t POINT_create_on_surf(tag_t owner, int update_option, tag_t face, tag_t u, tag_t v) {
  // u and v are tags of scalars holding fractions of the face's ranges, not the numbers
  // themselves.
  if (!PointFaceTag(face) || !SCALAR_is_scalar(u) || !SCALAR_is_scalar(v)) return 0;
  auto* p = NewPointParms<POINT_on_surface_parms>(POINT_on_surface_parmsClassId);
  OM_set_tag(p, POINT_on_surface_parms::faceAttId, face);
  OM_set_tag(p, POINT_on_surface_parms::uAttId, u);
  OM_set_tag(p, POINT_on_surface_parms::vAttId, v);
  return NewPoint(owner, update_option, p);
}

tag_t POINT_create_extract(tag_t owner, int update_option, tag_t source, tag_t xform) {
  // A transform of 0 is allowed and means a plain copy of the source's position.
  if (!POINT_is_point(source) || (xform && !XFORM_is_xform(xform))) return 0;
  auto* p = NewPointParms<POINT_extract_parms>(POINT_extract_parmsClassId);
  OM_set_tag(p, POINT_extract_parms::pointAttId, source);
  OM_set_tag(p, POINT_extract_parms::xformAttId, xform);
  return NewPoint(owner, update_option, p);
}

tag_t POINT_create_quadrant(tag_t owner, int update_option, tag_t arc, int quadrant) {
  EVC_arc_data_s a;
  // Reading the arc data serves as the type test, so a curve that is no arc is refused at once;
  // the result is not used.
  if (quadrant < 0 || quadrant > 3 || !PointArcOf(arc, &a)) return 0;
  auto* p = NewPointParms<POINT_quadrant_point_parms>(POINT_quadrant_point_parmsClassId);
  OM_set_tag(p, POINT_quadrant_point_parms::curveAttId, arc);
  OM_set_int(p, POINT_quadrant_point_parms::quadrantAttId, quadrant);
  return NewPoint(owner, update_option, p);
}

tag_t POINT_create_center_of_conic(tag_t owner, int update_option, tag_t conic) {
  // Tests just that there is a curve. One without a centre is found out later, when CentreOfConic
  // evaluates it.
  if (!PointCurveTag(conic)) return 0;
  auto* p = NewPointParms<POINT_center_of_conic_parms>(POINT_center_of_conic_parmsClassId);
  OM_set_tag(p, POINT_center_of_conic_parms::conicAttId, conic);
  return NewPoint(owner, update_option, p);
}

tag_t POINT_create_two_curves(tag_t owner, int update_option, tag_t curve0, tag_t curve1, const double help[3]) {
  // Giving the same tag twice is refused, as a curve has no distinct crossing with itself.
  if (!PointCurveTag(curve0) || !PointCurveTag(curve1) || curve0 == curve1) return 0;
  auto* p = NewPointParms<POINT_two_curves_parms>(POINT_two_curves_parmsClassId);
  OM_set_tag(p, POINT_two_curves_parms::curve0AttId, curve0);
  OM_set_tag(p, POINT_two_curves_parms::curve1AttId, curve1);
  PointSetHelp(p, POINT_two_curves_parms::helpAttId, help);
  return NewPoint(owner, update_option, p);
}

tag_t POINT_create_surface_curve(tag_t owner, int update_option, tag_t face, tag_t curve, const double help[3]) {
  // The help point is optional and decides between several crossings; without it the one nearest
  // the middle of the curve is chosen.
  if (!PointFaceTag(face) || !PointCurveTag(curve)) return 0;
  auto* p = NewPointParms<POINT_surface_curve_parms>(POINT_surface_curve_parmsClassId);
  OM_set_tag(p, POINT_surface_curve_parms::faceAttId, face);
  OM_set_tag(p, POINT_surface_curve_parms::curveAttId, curve);
  PointSetHelp(p, POINT_surface_curve_parms::helpAttId, help);
  return NewPoint(owner, update_option, p);
}

tag_t POINT_create_on_arc_at_angle(tag_t owner, int update_option, tag_t arc, tag_t angle) {
  EVC_arc_data_s a;
  if (!PointArcOf(arc, &a) || !SCALAR_is_scalar(angle)) return 0;
  auto* p = NewPointParms<POINT_on_arc_at_angle_parms>(POINT_on_arc_at_angle_parmsClassId);
  OM_set_tag(p, POINT_on_arc_at_angle_parms::arcAttId, arc);
  OM_set_tag(p, POINT_on_arc_at_angle_parms::angleAttId, angle);
  return NewPoint(owner, update_option, p);
}

tag_t POINT_create_along_curve(tag_t owner, int update_option, tag_t point, tag_t curve, tag_t distance) {
  // The distance is a signed scalar: a negative value walks towards the start of the curve.
  if (!POINT_is_point(point) || !PointCurveTag(curve) || !SCALAR_is_scalar(distance)) return 0;
  auto* p = NewPointParms<POINT_along_curve_parms>(POINT_along_curve_parmsClassId);
  OM_set_tag(p, POINT_along_curve_parms::pointAttId, point);
  OM_set_tag(p, POINT_along_curve_parms::curveAttId, curve);
  OM_set_tag(p, POINT_along_curve_parms::distanceAttId, distance);
  return NewPoint(owner, update_option, p);
}

int POINT_extract_set_definition(tag_t point, int update_option, tag_t source, tag_t xform, logical) {
  if (!POINT_is_point(point)) return SHAPES_ERR_not_point;
  // A point may not be its own source, since its evaluation would then depend on its own result.
  if (!POINT_is_point(source) || source == point) return SHAPES_ERR_not_point;
  if (xform && !XFORM_is_xform(xform)) return SHAPES_ERR_not_xform;
  auto* p = NewPointParms<POINT_extract_parms>(POINT_extract_parmsClassId);
  OM_set_tag(p, POINT_extract_parms::pointAttId, source);
  OM_set_tag(p, POINT_extract_parms::xformAttId, xform);
  // A new definition is built and swapped in as a whole, so the point keeps its tag whatever kind
  // of definition it had before.
  return ReplaceDefinition(point, p, update_option);
}

int POINT__set_coordinates(tag_t point, const double coords[3]) {
  if (!POINT_is_point(point)) return SHAPES_ERR_not_point;
  if (!coords) return SHAPES_ERR_null_argument;
  if (!Finite(coords, 3)) return SHAPES_ERR_not_finite;
  auto* e = Find<RM_entity>(point);
  // The coordinates are the three elements of the entity's data array, so the array is brought to
  // that length before they are written.
  if (OM_vask_array_length(e, RM_entity::dataAttId) != 3) OM_vset_array_length(e, RM_entity::dataAttId, 3, 0);
  // Elements that already hold the value are skipped, so setting the same coordinates again writes
  // nothing.
  for (int i = 0; i < 3; ++i)
    if (OM_ask_real_elem(e, RM_entity::dataAttId, i) != coords[i]) OM_set_real_elem(e, RM_entity::dataAttId, i, coords[i]);
  return 0;
}

// Tests the entity type and not the POINT class, so plain points without a definition count as
// well. The first test keeps the type query to tags that are entities.
logical POINT_is_point(tag_t tag) { return RM_is_entity(tag) && RM_ask_entity_type(tag) == RM_type_point; }

}  // extern "C"
