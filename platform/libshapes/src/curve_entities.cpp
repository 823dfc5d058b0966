// Line, arc and conic entities: creators, edits, the update of smart curves
// and the curve records the evaluator reads of point, line, arc, conic and
// solid entities.

#include "shapes/curve_entities.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "curve_internal.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/part.h"
#include "document/so.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "geom.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"

namespace Vorn {

int WireFrame_CurveClassId = 0;
int WireFrame_LineClassId = 0;
int ARCClassId = 0;
int& WireFrame::Curve::ThisClassId = WireFrame_CurveClassId;
int& WireFrame::Line::ThisClassId = WireFrame_LineClassId;
int& ARC::ThisClassId = ARCClassId;

OM::Object* WireFrame::Curve::Create(void* memory, int type, void* context) {
  return memory ? new (memory) Curve(type, context) : nullptr;
}
OM::Object* WireFrame::Line::Create(void* memory, int type, void* context) {
  return memory ? new (memory) Line(type, context) : nullptr;
}
OM::Object* ARC::Create(void* memory, int type, void* context) {
  return memory ? new (memory) ARC(type, context) : nullptr;
}

}  // namespace Vorn

using namespace Vorn;
using namespace Vorn::Shapes;

namespace {

tag_t PartOf(tag_t owner) {
  tag_t part = owner ? PART_ask_part_of_object(owner) : 0;
  return part ? part : CONTEXT_ask_work_part();
}

std::vector<double> DataOf(tag_t tag) {
  int n = 0;
  double* d = nullptr;
  std::vector<double> out;
  if (ES_ask_entity_data(tag, &n, &d) == 0 && d) out.assign(d, d + n);
  SM_free(d);
  return out;
}

// Entity matrices hold the arc's axes as columns (document/es_curves.h):
// the axes as a frame, and back.
Orientation ArcAxes(const double* m) { return Orientation::of(m).transposed(); }
void StoreArcAxes(const Orientation& axes, double m[9]) { axes.transposed().store(m); }
// The centre from the arc values (its frame coordinates at 2..4).
void ArcCentre(const double* values, const Orientation& axes, double c[3]) { axes.apply_transpose(values + 2, c); }

OZ_CURVE_struct_s* PointRecord(const double p[3]) {
  auto* c = static_cast<OZ_CURVE_struct_s*>(SM_alloc(sizeof(OZ_CURVE_struct_s)));
  auto* d = static_cast<double*>(SM_alloc(3 * sizeof(double)));
  Copy(p, d);
  c->data = d;
  c->type = OZ_CURVE_POINT;
  c->range[0] = 0.0;
  c->range[1] = 1.0;
  c->flag = 0;
  return c;
}

// transform: the packed layout (linear part, translation, scale).
void Apply(const double* t, const double* p, double* r) { Vorn::Math::PackedTransform::of(t).apply_point(p, r); }
void ApplyLinear(const double* t, const double* v, double* r) { Vorn::Math::PackedTransform::of(t).apply_vector(v, r); }

// A conic entity's numbers are the evaluator's conic block (EVC_conic_s).
constexpr int kConicNumbers = 14;
static_assert(sizeof(EVC_conic_s) == kConicNumbers * sizeof(double), "a conic block is fourteen doubles");

std::vector<double> NumbersOf(const EVC_conic_s& k) {
  std::vector<double> d(kConicNumbers);
  std::memcpy(d.data(), &k, sizeof(EVC_conic_s));
  return d;
}

// The kind in a conic block's slot; 0 for none.
int KindOf(const EVC_conic_s& k) {
  for (int kind : {EVC_CONIC_ELLIPSE, EVC_CONIC_PARABOLA, EVC_CONIC_HYPERBOLA})
    if (k.kind == static_cast<double>(kind)) return kind;
  return 0;
}

// Sizes, range and unit perpendicular axes of a conic block; the second size
// of a parabola is not used.
bool ValidConic(const EVC_conic_s& k) {
  if (!Finite(NumbersOf(k).data(), kConicNumbers) || !KindOf(k) || !(k.range[1] > k.range[0]) ||
      !(k.size1 > 0.0))
    return false;
  if (KindOf(k) != EVC_CONIC_PARABOLA && !(k.size2 > 0.0)) return false;
  return std::fabs(dot(k.axis1, k.axis1) - 1.0) <= kUnitTolerance && std::fabs(dot(k.axis2, k.axis2) - 1.0) <= kUnitTolerance &&
         std::fabs(dot(k.axis1, k.axis2)) <= kUnitTolerance;
}

bool ConicOf(const std::vector<double>& d, EVC_conic_s* k) {
  if (static_cast<int>(d.size()) != kConicNumbers) return false;
  std::memcpy(k, d.data(), sizeof(EVC_conic_s));
  return ValidConic(*k);
}

// Whole ellipses are periodic, as whole circles are.
bool WholeEllipse(const EVC_conic_s& k) {
  return KindOf(k) == EVC_CONIC_ELLIPSE && std::fabs(k.range[1] - k.range[0] - 2.0 * M_PI) <= 1e-9;
}

OZ_CURVE_struct_s* ReadConic(const std::vector<double>& d) {
  EVC_conic_s k;
  if (!ConicOf(d, &k)) return nullptr;
  OZ_CURVE_struct_s* r = EVC_create_conic(KindOf(k), k.centre, k.axis1, k.axis2, k.size1, k.size2,
                                          k.range[0], k.range[1]);
  if (r && WholeEllipse(k)) r->flag = 1;
  return r;
}

int EditConic(tag_t entity, const EVC_conic_s& k) {
  if (!ValidConic(k)) return RM_ERR_bad_type;
  return ES_edit_entity_data(entity, NumbersOf(k).data(), kConicNumbers);
}

// Moves a conic by a similarity: the axes turn, the sizes scale, and a
// parabola's parameter, its distance along the tangent, scales with them.
// Any other linear part would not keep it a conic of the same frame.
int TransformConic(tag_t entity, const double* t, const std::vector<double>& d) {
  EVC_conic_s k;
  if (!ConicOf(d, &k)) return 1;
  double a1[3], a2[3];
  Apply(t, k.centre, k.centre);
  ApplyLinear(t, k.axis1, a1);
  ApplyLinear(t, k.axis2, a2);
  const double s1 = std::sqrt(dot(a1, a1)), s2 = std::sqrt(dot(a2, a2));
  if (!(s1 > kZeroLength) || std::fabs(s1 - s2) > 1e-9 * s1 || std::fabs(dot(a1, a2)) > 1e-9 * s1 * s2) return 1;
  for (int i = 0; i < 3; ++i) k.axis1[i] = a1[i] / s1, k.axis2[i] = a2[i] / s2;
  k.size1 *= s1;
  if (KindOf(k) == EVC_CONIC_PARABOLA) {
    k.range[0] *= s1;
    k.range[1] *= s1;
  } else {
    k.size2 *= s1;
  }
  return EditConic(entity, k) == 0 ? 0 : 1;
}

// P(t) with the second axis negated is P(-t) for every conic kind.
int ReverseConic(tag_t entity, const std::vector<double>& d) {
  EVC_conic_s k;
  if (!ConicOf(d, &k)) return RM_ERR_bad_type;
  const double t0 = k.range[0];
  k.range[0] = -k.range[1];
  k.range[1] = -t0;
  for (double& v : k.axis2) v = -v;
  return EditConic(entity, k);
}

OZ_CURVE_struct_s* ReadCurve(tag_t tag) {
  const int type = RM_ask_entity_type(tag);
  if (type < 0) return nullptr;
  if (type == RM_type_solid) {
    tag_t k = ES_solid_ask_kernvex_tag(tag);
    return k ? EVC_curve_of_kernel_tag(static_cast<int>(k)) : nullptr;
  }
  std::vector<double> d = DataOf(tag);
  if (type == RM_type_point && d.size() >= 3) return PointRecord(d.data());
  if (type == RM_type_line && d.size() >= 6) return EVC_create_line(d.data(), d.data() + 3);
  if (type == RM_type_spline) {
    // A spline entity made from B-curve data holds only its kernel curve.
    const Vorn::RM_entity* e = RM_ask_entity_of_tag(tag, 0);
    if (d.empty() && e && e->kernelTag) return EVC_curve_of_kernel_tag(static_cast<int>(e->kernelTag));
    return ReadSpline(d);
  }
  if (type == RM_type_arc && d.size() >= 15) {
    const Orientation axes = ArcAxes(d.data() + 6);
    double c[3];
    ArcCentre(d.data(), axes, c);
    OZ_CURVE_struct_s* r = EVC_create_arc(c, axes.x(), axes.y(), d[5], d[0], d[1]);
    if (r && std::fabs(d[1] - d[0] - 2.0 * M_PI) <= 1e-9) r->flag = 1;
    return r;
  }
  if (type == RM_type_conic) return ReadConic(d);
  return nullptr;
}

SURF* ReadSurface(tag_t tag) {
  if (RM_ask_entity_type(tag) != RM_type_solid) return nullptr;
  tag_t k = ES_solid_ask_kernvex_tag(tag);
  return k ? EVC_surface_of_kernel_tag(static_cast<int>(k)) : nullptr;
}

int TransformCurve(tag_t* entity, const double t[16]) {
  if (!entity) return -1;
  const int type = RM_ask_entity_type(*entity);
  std::vector<double> d = DataOf(*entity);
  if (type == RM_type_point && d.size() >= 3) {
    Apply(t, d.data(), d.data());
    return ES_edit_entity_data(*entity, d.data(), 3) == 0 ? 0 : 1;
  }
  if (type == RM_type_line && d.size() >= 6) {
    Apply(t, d.data(), d.data());
    Apply(t, d.data() + 3, d.data() + 3);
    return ES_edit_entity_data(*entity, d.data(), 6) == 0 ? 0 : 1;
  }
  if (type == RM_type_arc && d.size() >= 15) {
    const Orientation given = ArcAxes(d.data() + 6);
    double c[3], x[3], y[3];
    ArcCentre(d.data(), given, c);
    Apply(t, c, c);
    ApplyLinear(t, given.x(), x);
    ApplyLinear(t, given.y(), y);
    const double scale = std::sqrt(dot(x, x));
    Orientation f;
    double yy[3];
    if (!unit(x, kZeroLength, f.x())) return 1;
    Vorn::Math::add_scaled(y, -dot(y, f.x()), f.x(), yy);
    if (!unit(yy, kZeroLength, f.y())) return 1;
    cross(f.x(), f.y(), f.z());
    double values[6] = {d[0], d[1], 0.0, 0.0, 0.0, d[5] * scale};
    f.apply(c, values + 2);
    double m[9];
    StoreArcAxes(f, m);
    return ES_edit_arc(*entity, values, m) == 0 ? 0 : 1;
  }
  if (type == RM_type_conic) return TransformConic(*entity, t, d);
  if (type == RM_type_spline) return TransformSplineEntity(*entity, t);
  return -1;
}

// A smart curve is recomputed from its definition; a failure keeps its
// geometry and marks it out of date, so the feature built on it reports the
// code instead of the run stopping here.
int UpdateCurve(tag_t curve) {
  if (!SO_is_so(curve)) return 0;
  const int code = SO_evaluate(curve);
  RM_set_out_of_date_state(curve, code != 0);
  // The curve's own rewrite is this update's work: its dependants are in
  // the running update already, and left logged it would rerun them all at
  // the next one.
  UPDATE_unlog_entity(curve, false);
  return 0;
}

int CurveParents(tag_t curve, int* count, tag_t** parents) {
  *count = 0;
  *parents = nullptr;
  return SO_is_so(curve) ? SO_ask_parent_tags(curve, 0, count, parents) : 0;
}

int Reverse(tag_t curve) {
  if (!RM_is_entity(curve)) return curve ? Vorn::Shapes::ReverseKernelCurve(curve) : RM_ERR_not_entity;
  const int type = RM_ask_entity_type(curve);
  if (type < 0) return RM_ERR_not_entity;
  if (type == RM_type_spline) return Vorn::Shapes::ReverseKernelCurve(curve);
  std::vector<double> d = DataOf(curve);
  if (type == RM_type_line && d.size() >= 6) {
    double r[6] = {d[3], d[4], d[5], d[0], d[1], d[2]};
    return ES_edit_entity_data(curve, r, 6);
  }
  if (type == RM_type_arc && d.size() >= 15) {
    double values[6] = {-d[1], -d[0], d[2], -d[3], -d[4], d[5]};
    // Turned over about its X axis.
    Orientation axes = ArcAxes(d.data() + 6);
    Vorn::Math::scale(axes.y(), -1.0, axes.y());
    Vorn::Math::scale(axes.z(), -1.0, axes.z());
    double m[9];
    StoreArcAxes(axes, m);
    return ES_edit_arc(curve, values, m);
  }
  if (type == RM_type_conic) return ReverseConic(curve, d);
  return RM_ERR_bad_type;
}

}  // namespace

namespace Vorn {
namespace Shapes {

tag_t NewCurveEntity(int classId, tag_t owner, int type, const double* data, int count) {
  tag_t t = 0;
  if (ES_create_entity_of_class(classId, PartOf(owner), type, data, count, &t) != 0) return 0;
  return t;
}

tag_t NewConicEntity(tag_t owner, const OZ_CURVE_struct_s* record) {
  const int shape = EVC_ask_curve_type(record);
  if (record->type != OZ_CURVE_CONIC ||
      (shape != EVC_TYPE_ELLIPSE && shape != EVC_TYPE_PARABOLA && shape != EVC_TYPE_HYPERBOLA))
    return 0;
  EVC_conic_s k = *static_cast<const EVC_conic_s*>(record->data);
  const int kind = shape == EVC_TYPE_ELLIPSE    ? EVC_CONIC_ELLIPSE
                   : shape == EVC_TYPE_PARABOLA ? EVC_CONIC_PARABOLA
                                                : EVC_CONIC_HYPERBOLA;
  k.kind = kind;
  // The record's limits are the curve (a trimmed copy keeps the block's),
  // and the block's axes count by direction only.
  double limits[2], a2[3];
  if (evcrvp(record, limits) != 0 || !unit(k.axis1, kZeroLength, k.axis1)) return 0;
  const double along = dot(k.axis2, k.axis1);
  for (int i = 0; i < 3; ++i) a2[i] = k.axis2[i] - along * k.axis1[i];
  if (!unit(a2, kZeroLength, k.axis2)) return 0;
  k.range[0] = limits[0];
  k.range[1] = limits[1];
  if (kind == EVC_CONIC_PARABOLA) k.size2 = 0.0;
  if (!ValidConic(k)) return 0;
  const std::vector<double> d = NumbersOf(k);
  const tag_t t = NewCurveEntity(WireFrame_CurveClassId, owner, RM_type_conic, d.data(), kConicNumbers);
  if (t) OM_set_int(TAG_ask_pointer_of_tag(t), RM_entity::subtypeAttId, kind);
  return t;
}

bool ValidArcValues(const double* arc, const double* m) {
  return Finite(arc, 6) && Finite(m, 9) && arc[5] > 0.0 && arc[1] > arc[0] &&
         Orientation::of(m).is_orthonormal(kUnitTolerance);
}

// Curve entities of the part go through the update's deletion, which takes
// their kernel geometry with them.
int FreeCurve(tag_t entity) {
  if (!RM_is_entity(entity)) return -1;
  switch (RM_ask_entity_type(entity)) {
    case RM_type_line:
    case RM_type_arc:
    case RM_type_conic:
    case RM_type_spline:
      UPDATE_delete_objects_immediately(1, &entity);
      return 0;
    default:
      return -1;
  }
}

void RegisterCurveServices() {
  const UPDATE_class_methods_t update = {UpdateCurve, CurveParents, nullptr};
  UPDATE_register_class(WireFrame_CurveClassId, &update);
  EVC_entity_services_s services{};
  services.read_curve = ReadCurve;
  services.read_surface = ReadSurface;
  services.free_curve = FreeCurve;
  services.transform_curve = TransformCurve;
  EVC_set_entity_services(&services);
}

}  // namespace Shapes
}  // namespace Vorn

extern "C" {

tag_t LINE__create(tag_t owner, int update_option, const double ends[6]) {
  if (!ends || !Finite(ends, 6) || distance2(ends, ends + 3) <= kCoincident) return 0;
  tag_t t = NewCurveEntity(WireFrame_LineClassId, owner, RM_type_line, ends, 6);
  if (t && update_option == -1) RM_condemn_entity(t);
  return t;
}

tag_t ARC__create(tag_t owner, int update_option, const double arc[6], const double matrix[9]) {
  if (!arc || !matrix || !ValidArcValues(arc, matrix)) return 0;
  double data[15];
  Copy(arc, data, 6);
  Copy(matrix, data + 6, 9);
  tag_t t = NewCurveEntity(ARCClassId, owner, RM_type_arc, data, 15);
  if (t && update_option == -1) RM_condemn_entity(t);
  return t;
}

int LINE_set_end_points(tag_t line, const double ends[6]) {
  if (!RM_is_entity(line)) return RM_ERR_not_entity;
  if (RM_ask_entity_type(line) != RM_type_line || !ends || !Finite(ends, 6)) return RM_ERR_bad_type;
  return ES_edit_entity_data(line, ends, 6);
}

int LINE_set_start_point(tag_t line, const double start[3]) {
  double e[6];
  if (int code = ES_ask_coordinates_of_line(line, e)) return code;
  Copy(start, e);
  return LINE_set_end_points(line, e);
}

int LINE_set_end_point(tag_t line, const double end[3]) {
  double e[6];
  if (int code = ES_ask_coordinates_of_line(line, e)) return code;
  Copy(end, e + 3);
  return LINE_set_end_points(line, e);
}

int LINE_ask_direction(tag_t line, double direction[3]) {
  double e[6];
  if (int code = ES_ask_coordinates_of_line(line, e)) return code;
  const double d[3] = {e[3] - e[0], e[4] - e[1], e[5] - e[2]};
  return unit(d, kZeroLength, direction) ? 0 : RM_ERR_bad_type;
}

int ARC_set_data(tag_t arc, const double values[6]) {
  double m[9];
  if (int code = ES_ask_matrix_values_of_entity(arc, m)) return code;
  return ES_edit_arc(arc, values, m);
}

int ARC_set_data_and_csys_matrix(tag_t arc, const double values[6], tag_t matrix) {
  double m[9];
  if (int code = ES_ask_matrix_values_of_entity(matrix, m)) return code;
  return ES_edit_arc(arc, values, m);
}

int ARC_set_radius(tag_t arc, double radius) {
  double v[6];
  if (int code = ES_ask_data_of_arc(arc, v)) return code;
  v[5] = radius;
  return ARC_set_data(arc, v);
}

int CURVE_reverse(tag_t curve) { return Reverse(curve); }

int es0330(const tag_t* curve, double limits[2]) {
  const Vorn::CurveRecord record(curve ? evcrvu(*curve) : nullptr);
  return record && evcrvp(record.get(), limits) == 0 ? 0 : 1;
}

}  // extern "C"
