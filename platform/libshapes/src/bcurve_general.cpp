// Smart splines by points or poles.

#include "shapes/bcurve_general.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bcurve_general_fit.h"
#include "curve_internal.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/so.h"
#include "foundry/containers.h"
#include "foundry/memory.h"
#include "geom.h"
#include "numerics/layouts.h"
#include "reckon/bcurve.h"
#include "reckon/entity.h"
#include "shapes/curve_entities.h"
#include "shapes/dirr.h"
#include "shapes/offset_curvature.h"

namespace Vorn {

// Defines splines by a list of points, taken as poles or as points to pass through, and creates
// plain curve entities from curve records. The definition lives in a parms object as parallel
// arrays; EvaluateSpline reads it, builds a B-curve, packs it into a flat array of doubles and
// stores that on the entity. BCURVE_create_general and BCURVE_set_general_point_g1_g3 change the
// definition and then evaluate, undoing their work on failure. Evaluation is reached through the
// callbacks that RegisterSplineMethods hands over.
int BCURVE_general_parmsClassId = 0;
int& BCURVE_general_parms::ThisClassId = BCURVE_general_parmsClassId;
OM::AttributeId BCURVE_general_parms::pointsAttId, BCURVE_general_parms::kindsAttId,
    BCURVE_general_parms::constraintsAttId, BCURVE_general_parms::sflagsAttId, BCURVE_general_parms::byPolesAttId,
    BCURVE_general_parms::lockedAttId, BCURVE_general_parms::pristineAttId, BCURVE_general_parms::degreeAttId,
    BCURVE_general_parms::curvatureTangentsAttId, BCURVE_general_parms::flowsAttId;

OM::Object* BCURVE_general_parms::Create(void* memory, int type, void* context) {
  return memory ? new (memory) BCURVE_general_parms(type, context) : nullptr;
}

int BCURVE_general_parms::PointCount() const { return OM_vask_array_length(this, pointsAttId); }
tag_t BCURVE_general_parms::Point(int i) const { return OM_ask_tag_elem(this, pointsAttId, i); }
// A point beyond the end of the kinds array counts as kind 0, which means unconstrained.
int BCURVE_general_parms::Kind(int i) const {
  return i < OM_vask_array_length(this, kindsAttId) ? OM_ask_int_elem(this, kindsAttId, i) : 0;
}
int BCURVE_general_parms::ConstraintCount() const { return OM_vask_array_length(this, constraintsAttId); }
// The index counts constrained points, not points. With kinds {0, 1, 0, 3}, Constraint(0) belongs
// to point 1 and Constraint(1) to point 3.
tag_t BCURVE_general_parms::Constraint(int i) const { return OM_ask_tag_elem(this, constraintsAttId, i); }
// Indexed by point, unlike Constraint. The array stays unsized until
// BCURVE_set_general_point_g1_g3 needs it, so an index past its end reads as 0, meaning no
// tangent.
tag_t BCURVE_general_parms::CurvatureTangent(int i) const {
  return i >= 0 && i < OM_vask_array_length(this, curvatureTangentsAttId) ? OM_ask_tag_elem(this, curvatureTangentsAttId, i)
                                                                          : 0;
}
tag_t BCURVE_general_parms::Flow(int i) const {
  return i >= 0 && i < OM_vask_array_length(this, flowsAttId) ? OM_ask_tag_elem(this, flowsAttId, i) : 0;
}

void BCURVE_general_parms::GetExpressions(std::vector<tag_t>* expressions, std::vector<std::string>* names) const {
  // Plain defining points carry no expressions.
  if (expressions) expressions->clear();
  if (names) names->clear();
}

// While the flag is set, EvaluateSpline returns success without touching the entity's curve.
void BCURVE_general_parms::SetIsEvaluationLocked(bool value) { OM_set_logical(this, lockedAttId, value); }
void BCURVE_general_parms::SetPristineCurve(tag_t curve) { OM_set_tag(this, pristineAttId, curve); }

void BCURVE_general_parms::TransformData(const double matrix[16]) {
  const Vorn::Math::Placement m = Vorn::Math::Placement::of(matrix);
  for (int i = 0; i < PointCount(); ++i) {
    const tag_t p = Point(i);
    double c[3];
    // Only plain points are edited; smart points and points whose coordinates cannot be read are
    // left as they are. The spline itself is not evaluated here.
    if (SO_is_so(p) || ES_ask_coordinates_of_point(p, c) != 0) continue;
    m.apply_point(c, c);
    ES_edit_point(p, c);
  }
}

void BCURVE_general_parms::GetExtenderParents(OM::Set*, OM::Object*) const {}

void BCURVE_general_parms::Refresh() {}

}  // namespace Vorn

using namespace Vorn;
using namespace Vorn::Shapes;

namespace {

std::vector<double> Pack(const BCURVE_DATA* b) { return PackSpline(b); }

// A clamped uniform B-curve of homogeneous poles.
BCURVE_DATA* ByPoles(const std::vector<double>& pts) {
  const int n = static_cast<int>(pts.size() / 3);
  if (n < 2) return nullptr;
  // Cubic where there are enough poles, lower below that: three poles give order 3 and two give
  // order 2, a straight segment.
  const int order = std::min(4, n);
  auto* knots = static_cast<double*>(SM_alloc((n + order) * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(4 * n * sizeof(double)));
  const int spans = n - order + 1;
  for (int i = 0; i < n + order; ++i) {
    // The clamp repeats each end knot order times. Five poles of order 4 have 2 spans and 9 knots:
    // 0, 0, 0, 0, 0.5, 1, 1, 1, 1.
    const int k = std::clamp(i - order + 1, 0, spans);
    knots[i] = static_cast<double>(k) / spans;
  }
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) poles[4 * i + k] = pts[3 * i + k];
    // With weight 1 the homogeneous coordinates equal the plain ones, so the points are copied
    // unscaled.
    poles[4 * i + 3] = 1.0;
  }
  BCURVE_DATA* b = BCEV_from_nurb(order, n, knots, poles);
  // The arrays are released here only when no curve came back; after success this function leaves
  // them alone.
  if (!b) SM_free(knots), SM_free(poles);
  return b;
}

// Interpolation through the points. Tangent objects give the directions
// (their lengths scale the speed) at any point, curvature objects the
// curvature and flow objects its rate there.
int ByPoints(const BCURVE_general_parms* p, const std::vector<double>& pts, BCURVE_DATA** out) {
  *out = nullptr;
  const int n = static_cast<int>(pts.size() / 3);
  if (n < 2) return BCURVE_ERR_bad_points;
  std::vector<SplineFitPoint> fit(n);
  bool constrained = false;
  // Position in the packed constraints array, which has entries only for points of positive kind.
  int j = 0;
  for (int i = 0; i < n; ++i) {
    SplineFitPoint& q = fit[i];
    for (int k = 0; k < 3; ++k) q.point[k] = pts[3 * i + k];
    const int kind = p->Kind(i);
    if (kind <= 0) continue;
    const tag_t object = j < p->ConstraintCount() ? p->Constraint(j) : 0;
    // Advances for every positive kind, even one handled by no branch below, because
    // NewSplineParms gives each of them a slot. Skipping one would shift the constraints of all
    // later points.
    ++j;
    if (kind == 1 || kind == 2) {
      if (DIRR_ask_direction(object, q.tangent) != 0) return BCURVE_ERR_bad_constraint;
      q.hasTangent = constrained = true;
    } else if (kind == 3) {
      if (OFFSET_ask_cvtr(object, nullptr, q.curvature) != 0) return BCURVE_ERR_bad_constraint;
      q.hasCurvature = constrained = true;
      // The tangent is optional. Without it, FitSplineThroughPoints derives one from the
      // neighbouring points and turns it normal to the curvature.
      if (const tag_t along = p->CurvatureTangent(i)) {
        if (DIRR_ask_direction(along, q.tangent) != 0) return BCURVE_ERR_bad_constraint;
        q.hasTangent = true;
      }
      if (const tag_t flow = p->Flow(i)) {
        if (OFFSET_ask_cvtr(flow, nullptr, q.flow) != 0) return BCURVE_ERR_bad_constraint;
        q.hasFlow = true;
      }
    }
  }
  // A single constrained point sends the whole spline through the energy-minimising fit; otherwise
  // the plain interpolation is used.
  if (constrained) return FitSplineThroughPoints(fit, out);
  return FitSplineThroughPlainPoints(pts, out);
}

int EvaluateSpline(tag_t spline, OM_object_t* object) {
  auto* p = static_cast<BCURVE_general_parms*>(object);
  if (p->IsEvaluationLocked()) return 0;
  std::vector<double> pts;
  for (int i = 0; i < p->PointCount(); ++i) {
    double c[3];
    // One unreadable point stops the evaluation before the entity is edited, so its previous curve
    // stays.
    if (ES_ask_coordinates_of_point(p->Point(i), c) != 0) return BCURVE_ERR_bad_points;
    pts.insert(pts.end(), c, c + 3);
  }
  BCURVE_DATA* b = nullptr;
  if (p->IsByPoles()) {
    if (!(b = ByPoles(pts))) return BCURVE_ERR_bad_points;
  } else if (int code = ByPoints(p, pts, &b)) {
    return code;
  }
  // Packing copies the knots and poles into d, so the edit below does not depend on b after ev0952
  // has taken it.
  const std::vector<double> d = Pack(b);
  ev0952(b);
  return ES_edit_entity_data(spline, d.data(), static_cast<int>(d.size()));
}

// Lists the points, then the constraints, then each point's curvature tangent and flow where set.
// A tag used in two roles appears twice. The array comes from SM_alloc and is null when there is
// nothing to list.
int SplineParents(tag_t, OM_object_t* object, int, int* count, tag_t** parents) {
  const auto* p = static_cast<const BCURVE_general_parms*>(object);
  std::vector<tag_t> tags;
  for (int i = 0; i < p->PointCount(); ++i) tags.push_back(p->Point(i));
  for (int i = 0; i < p->ConstraintCount(); ++i) tags.push_back(p->Constraint(i));
  for (int i = 0; i < p->PointCount(); ++i) {
    if (const tag_t t = p->CurvatureTangent(i)) tags.push_back(t);
    if (const tag_t f = p->Flow(i)) tags.push_back(f);
  }
  *count = static_cast<int>(tags.size());
  *parents = tags.empty() ? nullptr : static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
  for (size_t i = 0; i < tags.size(); ++i) (*parents)[i] = tags[i];
  return 0;
}

// Kinds get one entry per point but constraints one per positive kind, so the caller's constraints
// array must be packed the same way: kinds {0, 1, 0, 3} need two constraints. Null kinds leave
// every point unconstrained, and null constraints fill the slots with 0.
BCURVE_general_parms* NewSplineParms(int count, const tag_t* points, const int* kinds, const tag_t* constraints,
                               bool by_poles) {
  auto* p = static_cast<BCURVE_general_parms*>(OM_create_object(BCURVE_general_parmsClassId));
  OM_vset_array_length(p, BCURVE_general_parms::pointsAttId, count, 0);
  OM_vset_array_length(p, BCURVE_general_parms::kindsAttId, count, 0);
  int constrained = 0;
  for (int i = 0; i < count; ++i) {
    OM_set_tag_elem(p, BCURVE_general_parms::pointsAttId, i, points[i]);
    const int k = kinds ? kinds[i] : 0;
    OM_set_int_elem(p, BCURVE_general_parms::kindsAttId, i, k);
    constrained += k > 0;
  }
  OM_vset_array_length(p, BCURVE_general_parms::constraintsAttId, constrained, 0);
  for (int j = 0; j < constrained; ++j)
    OM_set_tag_elem(p, BCURVE_general_parms::constraintsAttId, j, constraints ? constraints[j] : 0);
  OM_set_logical(p, BCURVE_general_parms::byPolesAttId, by_poles);
  OM_set_int(p, BCURVE_general_parms::degreeAttId, 3);
  return p;
}

}  // namespace

namespace Vorn {
namespace Shapes {

// Layout: order, pole count and periodic flag, then the knots, then four homogeneous numbers per
// pole. Order 4 with 5 poles takes 3 + 9 + 20 = 32 values. ReadSpline relies on this layout, so
// the two must change together.
std::vector<double> PackSpline(const BCURVE_DATA* b) {
  std::vector<double> d = {static_cast<double>(b->order), static_cast<double>(b->num_poles),
                           static_cast<double>(b->periodic)};
  d.insert(d.end(), b->knots, b->knots + b->num_poles + b->order);
  d.insert(d.end(), b->poles, b->poles + 4 * b->num_poles);
  return d;
}

int FitSplineThroughPlainPoints(const std::vector<double>& pts, BCURVE_DATA** out) {
  *out = nullptr;
  const int n = static_cast<int>(pts.size() / 3);
  if (n < 2) return BCURVE_ERR_bad_points;
  // The first size drops below 3 when there are fewer than four points: 2 for three points, 1 for
  // two.
  const int sizes[4] = {std::min(3, n - 1), 0, n, 0};
  const int options[2] = {0, 0};
  tag_t fitted = 0;
  // Starts as a failure, so the fit counts as done only if the call clears it.
  int fail = 1;
  BCRVFIT_thru_pts(sizes, options, pts.data(), nullptr, &fitted, &fail);
  if (fail || !fitted) return BCURVE_ERR_bad_points;
  // The fitted entity is only a carrier: its B-curve is copied out before the record and the
  // entity are released.
  OZ_CURVE_struct_s* c = evcrvu(fitted);
  *out = c && c->type == OZ_CURVE_BCURVE ? BCEV_copy(static_cast<BCURVE_DATA*>(c->data)) : nullptr;
  if (c) evcrvf(c);
  EVM_free_wb_curve(&fitted);
  return *out ? 0 : BCURVE_ERR_bad_points;
}

// The class id is passed by value, so it must be assigned before this runs. Only evaluation and
// parent listing are supplied; the other two slots stay null.
void RegisterSplineMethods() {
  const SO_class_methods_t methods = {EvaluateSpline, SplineParents, nullptr, nullptr};
  SO_register_parms_class(BCURVE_general_parmsClassId, &methods);
}

OZ_CURVE_struct_s* ReadSpline(const std::vector<double>& d) {
  if (d.size() < 3) return nullptr;
  const int order = static_cast<int>(d[0]), n = static_cast<int>(d[1]);
  // Checks the length before any copying, since the counts come from the data itself. The
  // placeholder {1, 2, 0} claims order 1 and 2 poles, which needs 3 + 3 + 8 = 14 values, so it
  // yields null.
  if (order < 1 || n < order || d.size() < 3 + static_cast<size_t>(n + order + 4 * n)) return nullptr;
  auto* knots = static_cast<double*>(SM_alloc((n + order) * sizeof(double)));
  auto* poles = static_cast<double*>(SM_alloc(4 * n * sizeof(double)));
  std::memcpy(knots, d.data() + 3, (n + order) * sizeof(double));
  std::memcpy(poles, d.data() + 3 + n + order, 4 * n * sizeof(double));
  BCURVE_DATA* b = BCEV_from_nurb(order, n, knots, poles);
  if (!b) {
    SM_free(knots), SM_free(poles);
    return nullptr;
  }
  // BCEV_from_nurb is not given the periodic flag, so it is restored afterwards.
  b->periodic = static_cast<int>(d[2]);
  return EVC_create_bcurve(b);
}

}  // namespace Shapes
}  // namespace Vorn

extern "C" {

void BCURVE_init_general(BCURVE_GENERAL_data_s* data) {
  if (data) *data = BCURVE_GENERAL_data_s{false, 0, nullptr};
}

int BCURVE_ask_general(tag_t spline, BCURVE_GENERAL_data_s* data) {
  // Reset first, so a spline without this kind of definition leaves an empty result. On success
  // the point array comes from SM_alloc and is released by BCURVE_free_general.
  BCURVE_init_general(data);
  OM_object_t* o = SO_ask_parms(spline);
  if (!o || !OM_is_subclass(o->GetClassId(), BCURVE_general_parmsClassId)) return BCURVE_ERR_bad_points;
  const auto* p = static_cast<const BCURVE_general_parms*>(o);
  data->by_poles = p->IsByPoles();
  data->count = p->PointCount();
  if (data->count)
    data->points = static_cast<BCURVE_GENERAL_point_s*>(SM_alloc(data->count * sizeof(BCURVE_GENERAL_point_s)));
  // Same walk as in ByPoints: the index moves on once per point of positive kind.
  int j = 0;
  for (int i = 0; i < data->count; ++i) {
    BCURVE_GENERAL_point_s& r = data->points[i];
    r = BCURVE_GENERAL_point_s{p->Point(i), 0, 0, 0};
    const int kind = p->Kind(i);
    if (kind <= 0) continue;
    const tag_t c = j < p->ConstraintCount() ? p->Constraint(j) : 0;
    ++j;
    // Kinds 1 and 2 are both reported as a tangent, so the result does not tell them apart.
    if (kind == 1 || kind == 2) r.tangent = c;
    else if (kind == 3) r.curvature = c, r.tangent = p->CurvatureTangent(i);
    if (kind == 3) r.flow = p->Flow(i);
  }
  return 0;
}

// Sets or, with 0, clears the tangent and flow of one curvature-constrained point, then evaluates
// the spline. If that fails, the old values are put back and the code of the failed evaluation is
// returned.
int BCURVE_set_general_point_g1_g3(tag_t spline, int index, tag_t tangent, tag_t flow) {
  OM_object_t* o = SO_ask_parms(spline);
  if (!o || !OM_is_subclass(o->GetClassId(), BCURVE_general_parmsClassId)) return BCURVE_ERR_bad_points;
  auto* p = static_cast<BCURVE_general_parms*>(o);
  const int n = p->PointCount();
  if (index < 0 || index >= n) return BCURVE_ERR_bad_points;
  // Only a curvature constraint takes them; elsewhere they would be ignored.
  if ((tangent || flow) && p->Kind(index) != 3) return BCURVE_ERR_bad_constraint;
  const OM::AttributeId atts[2] = {BCURVE_general_parms::curvatureTangentsAttId, BCURVE_general_parms::flowsAttId};
  const tag_t values[2] = {tangent, flow};
  int oldLength[2];
  tag_t oldValue[2];
  for (int a = 0; a < 2; ++a) {
    oldLength[a] = OM_vask_array_length(p, atts[a]);
    oldValue[a] = index < oldLength[a] ? OM_ask_tag_elem(p, atts[a], index) : 0;
    // Both arrays are indexed by point, so setting one entry needs a slot for every point; the
    // added ones are zeroed to read as unset.
    if (oldLength[a] != n) {
      OM_vset_array_length(p, atts[a], n, 0);
      for (int i = oldLength[a]; i < n; ++i) OM_set_tag_elem(p, atts[a], i, 0);
    }
    OM_set_tag_elem(p, atts[a], index, values[a]);
  }
  const int code = SO_evaluate(spline);
  if (code != 0) {
    // The spline keeps its definition and its curve.
    for (int a = 0; a < 2; ++a) {
      // The element is restored while its slot still exists; only then is the array cut back to
      // its old length.
      OM_set_tag_elem(p, atts[a], index, oldValue[a]);
      if (oldLength[a] != n) OM_vset_array_length(p, atts[a], oldLength[a], 0);
    }
    // Evaluates the restored definition; its result is not looked at, as the caller needs the
    // first code.
    SO_evaluate(spline);
  }
  return code;
}

void BCURVE_free_general(BCURVE_GENERAL_data_s* data) {
  if (!data) return;
  SM_free(data->points);
  // Leaves a null array and a zero count in place of a dangling pointer.
  BCURVE_init_general(data);
}

tag_t BCURVE_create_general(tag_t owner, int update_option, int count, const tag_t* points, const int* kinds,
                            const tag_t* constraints, bool by_poles) {
  if (count < 2 || !points) return 0;
  const double empty[3] = {1, 2, 0};  // replaced by the first evaluation
  tag_t spline = NewCurveEntity(WireFrame_CurveClassId, owner, RM_type_spline, empty, 3);
  if (!spline) return 0;
  // The parms must be attached before SO_evaluate, which finds the definition through the entity.
  SO_set_parms(spline, NewSplineParms(count, points, kinds, constraints, by_poles));
  SO_set_update_option(spline, update_option);
  if (SO_evaluate(spline) != 0) {
    // A definition that cannot be evaluated removes the new entity, so the caller does not receive
    // one holding the placeholder data.
    OM_delete_object(TAG_ask_pointer_of_tag(spline));
    return 0;
  }
  return spline;
}

// Builds a definition from the poles of an existing B-curve, creating one point per pole in the
// curve's part. The parms are returned without being attached to an entity.
OM_object_t* BCURVE_create_general_from_dumb(tag_t curve, bool with_data, int, int, int, int* error) {
  if (error) *error = BCURVE_ERR_bad_points;
  OZ_CURVE_struct_s* c = evcrvu(curve);
  if (!c || c->type != OZ_CURVE_BCURVE) {
    if (c) evcrvf(c);
    return nullptr;
  }
  const auto* b = static_cast<const BCURVE_DATA*>(c->data);
  std::vector<tag_t> points;
  const tag_t part = PART_ask_part_of_object(curve);
  for (int i = 0; i < b->num_poles; ++i) {
    const double w = b->poles[4 * i + 3];
    // Poles are stored multiplied by their weight: (2, 4, 6) with weight 2 stands for the place
    // (1, 2, 3).
    const double p[3] = {b->poles[4 * i] / w, b->poles[4 * i + 1] / w, b->poles[4 * i + 2] / w};
    tag_t t = 0;
    ES_create_point_in_part(part, p, &t);
    points.push_back(t);
  }
  // b points into this record, so it is released only after the last pole is read.
  evcrvf(c);
  if (error) *error = 0;
  return NewSplineParms(static_cast<int>(points.size()), points.data(), nullptr, nullptr, !with_data);
}

// Stores the curve as packed data alone; no parms are attached, so the entity has no defining
// points.
tag_t SPLINE__create(tag_t owner, const BCURVE_DATA* data) {
  if (!data || !data->knots || !data->poles) return 0;
  const std::vector<double> d = Pack(data);
  return NewCurveEntity(WireFrame_CurveClassId, owner, RM_type_spline, d.data(), static_cast<int>(d.size()));
}

// Tries the most specific form first: line, arc, conic, then B-curve. A conic that NewConicEntity
// turns down, like any remaining type, is sampled and fitted.
tag_t CURVE__create_from_record(tag_t owner, const OZ_CURVE_struct_s* record) {
  if (!record) return 0;
  double s[3], e[3], d[3];
  if (EVC_ask_line_data(record, s, e, d) == 0) {
    const double ends[6] = {s[0], s[1], s[2], e[0], e[1], e[2]};
    return LINE__create(owner, 1, ends);
  }
  EVC_arc_data_s a;
  if (EVC_ask_arc_data(record, &a) == 0) {
    Orientation axes;
    Vorn::Math::copy(a.x_axis, axes.x());
    Vorn::Math::copy(a.y_axis, axes.y());
    cross(a.x_axis, a.y_axis, axes.z());
    // A full circle ends one turn after its start whatever its stored end angle: a start of 0.5
    // gives about 6.783.
    const double end = a.full_circle ? a.start_angle + 2 * M_PI : a.end_angle;
    double values[6] = {a.start_angle, end, 0.0, 0.0, 0.0, a.radius};
    // Fills values[2] to values[4], the three zeros above, with the centre put through the arc's
    // axes.
    axes.apply(a.centre, values + 2);
    // Entities keep the arc's axes as matrix columns.
    double m[9];
    axes.transposed().store(m);
    return ARC__create(owner, 1, values, m);
  }
  if (record->type == OZ_CURVE_CONIC)
    if (const tag_t conic = NewConicEntity(owner, record)) return conic;
  // Stays null when the caller's record is itself a B-curve, so the cleanup at the end releases
  // only a record made here.
  OZ_CURVE_struct_s* copy = nullptr;
  const BCURVE_DATA* b = nullptr;
  if (record->type == OZ_CURVE_BCURVE) {
    b = static_cast<const BCURVE_DATA*>(record->data);
  } else {
    // Any other record through its B-curve form over the same range.
    double lim[2];
    if (evcrvp(record, lim) != 0) return 0;
    std::vector<double> pts;
    // 64 equal parameter steps give 65 points with both ends included; over a range of 0 to 2 the
    // step is 0.03125.
    const int n = 64;
    for (int i = 0; i <= n; ++i) {
      double p[3];
      evcrve(record, 0, lim[0] + (lim[1] - lim[0]) * i / n, p);
      pts.insert(pts.end(), p, p + 3);
    }
    const int sizes[4] = {3, 0, n + 1, 0};
    const int options[2] = {0, 0};
    tag_t fitted = 0;
    int fail = 1;
    BCRVFIT_thru_pts(sizes, options, pts.data(), nullptr, &fitted, &fail);
    if (fail || !fitted) return 0;
    copy = evcrvu(fitted);
    EVM_free_wb_curve(&fitted);
    if (!copy || copy->type != OZ_CURVE_BCURVE) {
      if (copy) evcrvf(copy);
      return 0;
    }
    b = static_cast<const BCURVE_DATA*>(copy->data);
  }
  const tag_t t = SPLINE__create(owner, b);
  // b may point into copy, so this waits until SPLINE__create has packed the data.
  if (copy) evcrvf(copy);
  return t;
}

// True only when the entity has parms of the general spline class or a subclass; no parms, or
// parms of another class, give false.
bool BC_ask_spline_has_def_data(tag_t spline) {
  OM_object_t* o = SO_ask_parms(spline);
  return o && OM_is_subclass(o->GetClassId(), BCURVE_general_parmsClassId);
}

}  // extern "C"
