// Moving frames of curves and of datums placed on curves, and the direction
// from a curve point towards a second reference.

#include "datums/datum_frenet.h"

#include <algorithm>
#include <cmath>

#include "datums/datum_axis_checks.h"
#include "datums/common/datum_class_test.h"
#include "datums/calc/datum_edge_data.h"
#include "datums/datum_errors.h"
#include "datums/datum_queries.h"
#include "datums/common/datum_record_methods.h"
#include "datums/common/datum_tolerances.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "datums/datum_vectors.h"
#include "document/es.h"
#include "document/exp.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/cmp.h"
#include "featurebase/feature_record.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "foundry/errors.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/curve.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"
#include "vorn/DATUM_AXIS_PARMS.h"
#include "vorn/FRENET_DAXIS_XFORM_PARMS.h"
#include "vorn/FRENET_DPLANE_PARMS.h"
#include "vxengine/vx.h"

namespace {

using datum_class::is_kind_of;
using Vorn::Math::cross;
using Vorn::Math::dot;

using datum_tolerance::unit_tol;
// Compared with squared lengths, so it stands for a length of 1e-10.
constexpr double zero_sq = 1e-20;
constexpr int version_bit_signed_normal = 0x20;
constexpr int planar_frame_version = 3;
constexpr int kernel_not_found = 1014;

// A vector perpendicular to v, built on v's largest component k (ties go to
// the lower index): out[k] = -v[k+1], out[k+1] = v[k], out[k+2] = 0.
void perpendicular_by_largest(const double v[3], double out[3]) {
  // For v (1,-3,2) the largest component has index 1, which gives (0,-2,-3); its product with v is
  // 6 - 6 = 0. Starting from the largest component keeps the result from vanishing for a nonzero
  // v. It is not a unit vector.
  int k = 0;
  if (std::fabs(v[1]) > std::fabs(v[k])) k = 1;
  if (std::fabs(v[2]) > std::fabs(v[k])) k = 2;
  const int j = (k + 1) % 3, m = (k + 2) % 3;
  out[k] = -v[j];
  out[j] = v[k];
  out[m] = 0.0;
}

}  // namespace

extern "C" {

// The evaluation holds point, first and second derivative, three values each. Removing from the
// second derivative its part along the first leaves the direction in which the curve bends, not
// normalised. With d1 (2,0,0) and d2 (4,6,0), s is 2 and the normal is (0,6,0).
void curve_normal_from_derivatives(double normal[3], const double evaluation[9]) {
  const double* d1 = evaluation + 3;
  const double* d2 = evaluation + 6;
  const double len_sq = dot(d1, d1);
  const double s = len_sq > 0.0 ? dot(d2, d1) / len_sq : 0.0;
  double n[3];
  for (int i = 0; i < 3; ++i) n[i] = d2[i] - s * d1[i];
  // Without bending, as on a straight stretch or at an inflection, the curve gives no normal, so a
  // perpendicular of the tangent stands in.
  if (dot(n, n) <= zero_sq) {
    perpendicular_by_largest(d1, normal);
    return;
  }
  for (int i = 0; i < 3; ++i) normal[i] = n[i];
}

int DATUM_frenet_frame_from_evaluation(const double evaluation[9], int is_line, const double* plane_normal,
                                       double origin[3], double tangent[3], double normal[3], double binormal[3],
                                       double matrix[9]) {
  for (int i = 0; i < 3; ++i) origin[i] = evaluation[i];
  if (VEC3_unitize(evaluation + 3, unit_tol, nullptr, tangent) != 0) {
    // A stationary point: no tangent, so no frame of the curve's own.
    for (int i = 0; i < 3; ++i) {
      normal[i] = i == 0 ? 1.0 : 0.0;
      binormal[i] = i == 1 ? 1.0 : 0.0;
      tangent[i] = i == 2 ? 1.0 : 0.0;
    }
  } else if (plane_normal && !is_line) {
    // Taking the binormal from the curve's plane keeps the normal on one side of the curve, where
    // a normal from the second derivative changes sides at an inflection. A line lies in many
    // planes and so never takes this branch.
    VEC3_unitize(plane_normal, unit_tol, nullptr, binormal);
    cross(binormal, tangent, normal);
  } else {
    double n[3];
    if (is_line)
      perpendicular_by_largest(tangent, n);
    else
      curve_normal_from_derivatives(n, evaluation);
    VEC3_unitize(n, unit_tol, nullptr, normal);
    cross(tangent, normal, binormal);
  }
  // The order normal, binormal, tangent is right-handed, since normal x binormal gives the tangent
  // in each branch above.
  Vorn::Math::Orientation frame;
  Vorn::Math::copy(normal, frame.x());
  Vorn::Math::copy(binormal, frame.y());
  Vorn::Math::copy(tangent, frame.z());
  frame.store(matrix);
  double d1_sq = dot(evaluation + 3, evaluation + 3);
  return d1_sq > unit_tol * unit_tol ? 0 : DATUM_AXIS_ERR_no_tangent;
}

}  // extern "C"

extern "C" {

void DATUM_ask_frenet_of_curve(unsigned int curve, double t, bool planar_frame, double origin[3],
                               double tangent[3], double normal[3], double binormal[3], double matrix[9],
                               int* failure) {
  *failure = 0;
  const Vorn::CurveRecord record(evcrvu(curve));
  // If no curve record is obtained the zeros remain, and the frame calculation then sees a zero
  // first derivative and reports the missing tangent.
  double eval[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (record) evcrve(record.get(), 2, t, eval);
  const tag_t tag = curve;
  const int is_line = RM_ask_entity_type(curve) == 3;
  double plane_normal[3] = {0, 0, 0}, plane_point[3];
  // The plane normal is used only when the curve is not a line, tests as coplanar and yields a
  // normal; otherwise the frame falls back to the derivatives.
  const bool planar = planar_frame && !is_line && CMP_ask_curves_coplanar(1, &tag) != 0 &&
                      CMP_find_planar_normal(1, &tag, plane_normal, plane_point) == 1;
  *failure = DATUM_frenet_frame_from_evaluation(eval, is_line, planar ? plane_normal : nullptr, origin, tangent,
                                                normal, binormal, matrix);
}

}  // extern "C"

namespace {

// The on-curve inputs of a datum: curve reference, percentage, planar-frame
// version and the reference of frenet type 7.
struct OnCurve {
  tag_t gref = 0;
  Vorn::EXP_expression* percent = nullptr;
  int algo_version = 0;
  tag_t line_face = 0;
};

bool plane_inputs(Vorn::FEATURE_RECORD* record, OnCurve* in) {
  OM_object_t* parms = record ? FREC_ask_parms(record) : nullptr;
  // The class is tested before the cast, because other parameter objects do not have these
  // members. The field line_face keeps its 0, as a plane has no second reference here.
  if (!is_kind_of(parms, Vorn::FRENET_DPLANE_PARMS::ThisClassId)) return false;
  auto* p = static_cast<Vorn::FRENET_DPLANE_PARMS*>(parms);
  in->gref = p->gref;
  in->percent = static_cast<Vorn::EXP_expression*>(p->curve_parameter);
  in->algo_version = p->algo_version;
  return true;
}

bool axis_inputs(Vorn::FEATURE_RECORD* record, OnCurve* in) {
  OM_object_t* parms = record ? FREC_ask_parms(record) : nullptr;
  auto* m = datum_record::method_of_record<Vorn::FRENET_DAXIS_XFORM_PARMS>(record);
  // The inputs of an axis are split over two objects: the method holds the curve, the percentage
  // and the second reference, the parameters hold the algorithm version. Both must be of the
  // expected class, and nothing is written to in otherwise.
  if (!m || !is_kind_of(parms, Vorn::DATUM_AXIS_PARMS::ThisClassId)) return false;
  auto* axis = static_cast<Vorn::DATUM_AXIS_PARMS*>(parms);
  in->gref = m->gref;
  in->percent = static_cast<Vorn::EXP_expression*>(m->curve_parameter);
  in->algo_version = axis->algo_version;
  in->line_face = m->line_face;
  return true;
}

Vorn::EDGE_REFERENCE* edge_reference(tag_t tag) {
  return datum_class::as_kind<Vorn::EDGE_REFERENCE>(CMP_ask_cm_object(tag));
}

// The curve the datum evaluates; 0 with *failure set when there is none. A
// reference whose edge has gone is noted on the record and the curve kept.
tag_t datum_curve(Vorn::FEATURE_RECORD* record, tag_t gref, int* failure) {
  const tag_t snapshot = CMP_ask_curve_snapshot(gref, record, false, -1.0, failure);
  // A missing snapshot is reported as a missing edge whatever code the query has set; a snapshot
  // that comes with an error keeps the query's own code and is not used.
  if (snapshot == 0) {
    *failure = FEATBASE_ERR_no_edge;
    return 0;
  }
  if (*failure != 0) return 0;
  if (!curve_reference_resolves(gref)) UPDATE_log_update_warning(record, FEATBASE_ERR_no_edge);
  return snapshot;
}

// Shared path of the plane and axis frames: reference to snapshot, percentage to parameter,
// parameter to frame. Any earlier failure leaves the frame arrays unwritten.
void frame_on_curve(Vorn::FEATURE_RECORD* record, const OnCurve& in, bool reject_axis, double origin[3],
                    double tangent[3], double normal[3], double binormal[3], double matrix[9], int* failure) {
  // A datum axis gives no curve of its own here, so it is refused first.
  if (reject_axis) {
    Vorn::EDGE_REFERENCE* eref = edge_reference(in.gref);
    if (eref && DATUM_is_a_datum_eref(eref, nullptr)) {
      *failure = DATUM_ERR_plane_on_axis;
      return;
    }
  }
  const tag_t snapshot = datum_curve(record, in.gref, failure);
  if (snapshot == 0) return;
  // The parameter must be taken from the same snapshot that is evaluated next, since it has a
  // meaning only on that curve.
  const double t = DATUM_ask_para_from_perc(snapshot, in.percent);
  DATUM_ask_frenet_of_curve(snapshot, t, in.algo_version >= planar_frame_version, origin, tangent, normal, binormal,
                            matrix, failure);
}

// A vector too short to have a direction becomes zero instead of an arbitrary unit vector.
void unit_or_zero(const double v[3], double out[3]) {
  if (VEC3_unitize(v, EQ_ask_length_tolerance(), nullptr, out) != 0) out[0] = out[1] = out[2] = 0.0;
}

// The perpendicular from point to the line through q along the unit d.
void towards_line(const double point[3], const double q[3], const double d[3], double direction[3]) {
  const double v[3] = {q[0] - point[0], q[1] - point[1], q[2] - point[2]};
  // Removing the part of v along d leaves the perpendicular with its true length: from (0,0,0) to
  // a line through (3,4,0) along x it is (0,4,0). A point on the line gives zero.
  project_vector_onto_plane(v, d, direction);
}

// Normal of a plane through q, as is or turned towards the plane from point.
void towards_plane(const double point[3], const double q[3], const double n[3], int version,
                   double direction[3]) {
  const double v[3] = {q[0] - point[0], q[1] - point[1], q[2] - point[2]};
  // With the version bit set the normal is taken unchanged. Without it the normal must lead from
  // the point to the plane: for a point at z 0, a plane at z 5 and n (0,0,-1), the product is -5
  // and the result (0,0,1). A point lying in the plane gives 0 and so the reversed normal.
  const double sign = (version & version_bit_signed_normal) != 0 || dot(n, v) > 0.0 ? 1.0 : -1.0;
  for (int i = 0; i < 3; ++i) direction[i] = sign * n[i];
}

// Normal of a curved face at the closest point to point; false when the
// closest point is not found.
bool curved_face_normal(const datum_units::PartUnits& units, int face, const double point[3], double direction[3]) {
  // The kernel works in its own units, so a converted copy is used and the caller's point stays in
  // part units.
  double p[3] = {point[0], point[1], point[2]};
  units.to_kernel(p, 3);
  const int hit[1] = {kernel_not_found};
  KI_error_set_hit_list(1, hit);
  double foot[3], uv[2];
  int status = 0;
  if (KI_clptfa(face, p, 0, nullptr, nullptr, foot, uv, &status) != 0) return false;
  int surf = 0;
  logical orientation = true;
  // The surface normal follows the surface's own parametrisation; the orientation flag tells
  // whether the face uses it reversed, and the sign below corrects for that.
  if (VX_FACE_ask_oriented_surf(face, &surf, &orientation) != 0) return false;
  double eval[6];
  if (KI_enpops(surf, uv[0], uv[1], 0, 0, 1, eval) != 0) return false;
  const double sign = orientation ? 1.0 : -1.0;
  for (int i = 0; i < 3; ++i) direction[i] = sign * eval[3 + i];
  return true;
}

// Each early return leaves direction as it came in. The caller has set it to zero, so zero means
// that no direction was found.
void towards_edge_reference(const double point[3], Vorn::EDGE_REFERENCE* eref, double direction[3]) {
  tag_t axis = 0;
  if (DATUM_is_a_datum_eref(eref, &axis)) {
    double q[3], d[3], u[3];
    if (DAXIS_ask_point(axis, q) != 0 || DAXIS_ask_direction(axis, d) != 0) return;
    unit_or_zero(d, u);
    towards_line(point, q, u, direction);
    return;
  }
  if (datum_edges::edge_of_ref(eref) == 0) return;
  int found = 0, kind = 0, error = 0;
  double a[3], b[3], c[3], r1, r2;
  // Other curve kinds have no single direction to drop a perpendicular on, so only a line is
  // accepted.
  if (get_edge_ref_data(eref, &found, &kind, a, b, c, &r1, &r2, &error) != 0 || kind != VX_CLASS_line)
    return;
  // Line data are kernel lengths: the start and its chord.
  double q[3] = {a[0], a[1], a[2]}, u[3];
  datum_units::PartUnits(eref).to_part(q, 3);
  // The chord only supplies a direction, which does not depend on units, so unlike the start point
  // it is not converted.
  unit_or_zero(c, u);
  towards_line(point, q, u, direction);
}

void towards_face_reference(const double point[3], Vorn::FACE_REFERENCE* fref, Vorn::FEATURE_RECORD* record,
                            double direction[3]) {
  // Without a record there is no version to ask, and the plane normal is then used as it stands.
  const int version = record ? FREC_ask_frec_version(record) : version_bit_signed_normal;
  tag_t plane = 0;
  if (DATUM_is_a_datum_fref(fref, &plane)) {
    double q[3], n[3];
    if (DPLANE_ask_point(plane, q) != 0 || DPLANE_ask_direction(plane, n) != 0) return;
    towards_plane(point, q, n, version, direction);
    return;
  }
  int target = 0, face = 0;
  FREF_ask_top_target_of_fref(fref, &target);
  FREF_ask_face_of_fref_1(fref, 1, target, &face);
  if (face == 0) return;
  int found = 0, kind = 0, error = 0;
  double q[3], n[3], r1, r2;
  if (get_face_ref_data(fref, &found, q, n, &r1, &r2, &kind, &error) != 0) return;
  const datum_units::PartUnits units(fref);
  // A planar face needs its point in part units to be compared with the given point. A curved face
  // ignores q and looks for the closest point itself.
  if (kind == VX_CLASS_plane) {
    units.to_part(q, 3);
    towards_plane(point, q, n, version, direction);
    return;
  }
  double normal[3];
  if (curved_face_normal(units, face, point, normal)) {
    for (int i = 0; i < 3; ++i) direction[i] = normal[i];
  }
}

}  // namespace

extern "C" {

double DATUM_ask_para_from_perc_value(unsigned int curve, double percent) {
  return CURVE_ask_para_from_perc_value(curve, percent, false, 0);
}

// Turns a percentage of arc length into a curve parameter using a prepared table. At 25 percent of
// a total length of 80 it looks for the parameter at length 20; percentages outside 0 to 100 are
// clamped. An absent or empty table gives 0, and a failed search gives the start parameter.
double DATUM_ask_para_from_perc_value_arclrepar(ArclRepar* repar, double percent, double) {
  if (!repar || repar->table.count < 1 || !repar->table.params) return 0.0;
  const EV_arclrepar_s& table = repar->table;
  const double start = table.params[0], end = table.params[table.count - 1];
  const double fraction = std::clamp(percent, 0.0, 100.0) / 100.0;
  // The end parameter is returned directly, so that 100 percent hits the end of the curve exactly
  // and not within the accuracy of the search.
  if (fraction >= 1.0) return end;
  double t = start;
  if (ev_cv_par_by_arcl(repar->curve, &table, fraction * table.total, &t) != 0) return start;
  return t;
}

double DATUM_ask_para_from_perc(unsigned int curve, Vorn::EXP_expression* percent) {
  return DATUM_ask_para_from_perc_value(curve, EXP_ask_value_of_exp(percent));
}

bool curve_reference_resolves(tag_t reference) {
  Vorn::EDGE_REFERENCE* eref = edge_reference(reference);
  // Only an edge reference can lose its edge, so every other kind of object counts as resolved. A
  // reference to a datum axis also counts, without being asked for an edge.
  if (!eref) return true;
  return DATUM_is_a_datum_eref(eref, nullptr) || CMP_ask_edge_of_eref(eref) != 0;
}

void frenet_dplane_ask_frame(Vorn::FEATURE_RECORD* record, double origin[3], double tangent[3], double normal[3],
                             double binormal[3], double matrix[9], int* failure) {
  *failure = 0;
  OnCurve in;
  if (!plane_inputs(record, &in)) {
    *failure = DATUM_AXIS_ERR_bad_method;
    return;
  }
  // Curve records come in the part units in force: the record's.
  const datum_units::PartUnits units(record);
  frame_on_curve(record, in, true, origin, tangent, normal, binormal, matrix, failure);
}

void frenet_daxis_ask_frame(Vorn::FEATURE_RECORD* record, double origin[3], double tangent[3], double normal[3],
                            double binormal[3], double matrix[9], int* failure) {
  *failure = 0;
  OnCurve in;
  if (!axis_inputs(record, &in)) {
    *failure = DATUM_AXIS_ERR_bad_method;
    return;
  }
  // Curve records come in the part units in force: the record's.
  const datum_units::PartUnits units(record);
  frame_on_curve(record, in, false, origin, tangent, normal, binormal, matrix, failure);
}

void DATUM_ask_proj_from_point(double point[3], unsigned int reference, double direction[3],
                               Vorn::FEATURE_RECORD* record) {
  // Clearing the result first lets the helpers simply return when they find nothing; a reference
  // of an unhandled kind also ends with zero.
  direction[0] = direction[1] = direction[2] = 0.0;
  OM_object_t* object = TAG_ask_pointer_of_tag(reference);
  if (!object) ERROR_internal("datum_frenet", __LINE__, "Unrecognized object &%p in WB !", static_cast<void*>(object));
  if (is_kind_of(object, Vorn::EDGE_REFERENCE::ThisClassId)) {
    towards_edge_reference(point, static_cast<Vorn::EDGE_REFERENCE*>(object), direction);
  } else if (is_kind_of(object, Vorn::FACE_REFERENCE::ThisClassId)) {
    towards_face_reference(point, static_cast<Vorn::FACE_REFERENCE*>(object), record, direction);
  } else if (RM_ask_entity_type(reference) == RM_type_line) {
    double ends[6], u[3];
    if (ES_ask_coordinates_of_line(reference, ends) != 0) return;
    // The six values are the start and end of the line. Passing the array on as a point uses its
    // first three values, the start.
    const double d[3] = {ends[3] - ends[0], ends[4] - ends[1], ends[5] - ends[2]};
    unit_or_zero(d, u);
    towards_line(point, ends, u, direction);
  }
}

// Evaluates the point on the curve first and then the direction from it to the second reference.
// The direction is not normalised: towards a line it has the length of the perpendicular.
void frenet_daxis_ask_direction_to_reference(Vorn::FEATURE_RECORD* record, double point[3], double direction[3],
                                             int* failure) {
  *failure = 0;
  OnCurve in;
  if (!axis_inputs(record, &in)) {
    *failure = DATUM_AXIS_ERR_bad_method;
    return;
  }
  const tag_t snapshot = datum_curve(record, in.gref, failure);
  if (snapshot == 0) return;
  const Vorn::CurveRecord curve(evcrvu(snapshot));
  // Zero derivatives are requested, so only the three coordinates of the point are needed and no
  // frame is built.
  if (!curve || evcrve(curve.get(), 0, DATUM_ask_para_from_perc(snapshot, in.percent), point) != 0) {
    *failure = FEATBASE_ERR_no_edge;
    return;
  }
  DATUM_ask_proj_from_point(point, in.line_face, direction, record);
  // A zero direction means that the reference gave none or that the point already lies on the
  // referenced line; either way it cannot define an axis. The point has been written by then.
  if (dot(direction, direction) <= zero_sq) *failure = DATUM_ERR_zero_vector;
}

}  // extern "C"
