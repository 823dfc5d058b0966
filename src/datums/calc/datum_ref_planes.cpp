// Face-plane checks on feature references, and the reference and parameter
// readers the face, angle, cylinder and tangent planes share.

#include "datums/datum_ref_planes.h"

#include "datums/datum_axis_checks.h"
#include "datums/calc/datum_edge_data.h"
#include "datums/datum_face_planes.h"
#include "datums/common/datum_pending.h"
#include "datums/calc/datum_plane_face_support.h"
#include "datums/datum_sizing.h"
#include "datums/common/datum_units.h"
#include "document/es.h"
#include "document/exp.h"
#include "featurebase/ref_data.h"
#include "numerics/layouts.h"
#include "shapes/dplane.h"

namespace datum_faces {

// Anything that is not an expression reads as 0.0, so a caller cannot tell it from an expression
// whose value is zero.
double expression_value(OM_object_t* expression) {
  if (!is_kind_of(expression, Vorn::EXP_expression::ThisClassId)) return 0.0;
  return EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(expression));
}

// Fetches the reference's data, then scales its lengths from kernel to part units in place; on a
// failure code nothing in f has been scaled.
int read_face(Vorn::FACE_REFERENCE* fref, FaceData& f) {
  int error = 0, face = 0;
  get_face_ref_data(fref, &face, f.point, f.direction, &f.value1, &f.value2, &f.kind, &error);
  if (error) return error;
  // The factors come from the part that owns the reference, not the work part: in a millimetre
  // part a value1 of 0.025 becomes 25.
  const datum_units::PartUnits units(fref);
  units.to_part(f.point, 3);
  units.to_part(&f.value1, 1);
  // value2 is treated as a length only for a torus; for other kinds it stays as read.
  if (f.kind == VX_CLASS_torus) units.to_part(&f.value2, 1);
  return 0;
}

int planar_face(Vorn::FACE_REFERENCE* fref, double origin[3], double normal[3], int* kind) {
  int failure = 0;
  *kind = 0;
  // The query takes the address of a pointer, so it gets a local one and cannot change the
  // caller's. Unlike in read_face, no lengths are scaled here.
  void* slot = fref;
  get_dplane_fref_data(&slot, origin, normal, kind, &failure);
  return failure;
}

int face_axis(Vorn::FACE_REFERENCE** fref, double point[3], double direction[3]) {
  int failure = 0;
  get_axial_fref_data(fref, point, direction, &failure);
  return failure;
}

bool current_frame(Vorn::FEATURE_RECORD* record, Vorn::Math::Orientation* frame) {
  const tag_t plane = record ? FREC_ask_body_eid_p(record) : 0;
  double raw[9];
  // The tests run in this order so that the matrix is asked only of a datum plane; on false, frame
  // keeps its former value.
  if (plane == 0 || !DPLANE_is_dplane(plane) || ES_ask_matrix_values_of_entity(plane, raw) != 0) return false;
  *frame = Vorn::Math::Orientation::of(raw);
  return true;
}

bool current_direction(Vorn::FEATURE_RECORD* record, double direction[3]) {
  const tag_t plane = record ? FREC_ask_body_eid_p(record) : 0;
  // Without a record or a body tag, direction is left unwritten; otherwise the code of
  // DPLANE_ask_direction decides.
  return plane != 0 && DPLANE_ask_direction(plane, direction) == 0;
}

}  // namespace datum_faces

namespace {

using datum_edges::EdgeData;
using datum_edges::read_edge;
using datum_faces::FaceData;
using datum_faces::read_face;

using AxisCheck = void (*)(const double*, const double*, int, const double*, double*, double*, int*);
using EdgeCheck = void (*)(int, tag_t, const double*, const double*, const double*, int, const double*,
                           const double*, double*, double*, int*);
using TangentSolver = void (*)(int, const double*, const double*, double, double, int, const double*,
                               const double*, double, double, double*, double*, int*);

// Edge read, face read and check run in turn. The first failure code ends the work, and after a
// failed read origin and normal are unwritten.
void axis_face(AxisCheck check, Vorn::EDGE_REFERENCE** axis, Vorn::FACE_REFERENCE** face, double origin[3],
               double normal[3], int* failure) {
  *failure = 0;
  EdgeData e;
  FaceData f;
  if ((*failure = read_edge(axis ? *axis : nullptr, e)) != 0) return;
  if ((*failure = read_face(face ? *face : nullptr, f)) != 0) return;
  check(e.A, e.C, f.kind, f.direction, origin, normal, failure);
}

void edge_face(EdgeCheck check, Vorn::EDGE_REFERENCE** edge, Vorn::FACE_REFERENCE** face, double origin[3],
               double normal[3], int* failure) {
  *failure = 0;
  EdgeData e;
  FaceData f;
  if ((*failure = read_edge(edge ? *edge : nullptr, e)) != 0) return;
  if ((*failure = read_face(face ? *face : nullptr, f)) != 0) return;
  // Unlike axis_face, this also passes the edge's kind and tag and the face's point, which
  // read_face has already put in part units.
  check(e.kind, static_cast<tag_t>(e.edge), e.A, e.B, e.C, f.kind, f.point, f.direction, origin, normal, failure);
}

void tangent(TangentSolver solve, Vorn::FACE_REFERENCE* tangent_face, Vorn::FACE_REFERENCE* plane_face,
             double points[6], double normals[6], int* failure) {
  *failure = 0;
  FaceData t, p;
  if ((*failure = read_face(tangent_face, t)) != 0) return;
  if ((*failure = read_face(plane_face, p)) != 0) return;
  // The tangent face's values come first and the plane face's second. Both groups have the same
  // types, so a swap would still compile.
  solve(t.kind, t.point, t.direction, t.value1, t.value2, p.kind, p.point, p.direction, p.value1, p.value2, points,
        normals, failure);
}

}  // namespace

void check_axi_nor_dplane_validity(Vorn::EDGE_REFERENCE** axis, Vorn::FACE_REFERENCE** face, double origin[3],
                                   double normal[3], int* failure) {
  // The name is overloaded: converting it to AxisCheck picks the seven-argument overload on plain
  // values, not this function, so there is no recursion. The two signatures must stay in step.
  axis_face(check_axi_nor_dplane_validity, axis, face, origin, normal, failure);
}

void check_axi_par_dplane_validity(Vorn::EDGE_REFERENCE** axis, Vorn::FACE_REFERENCE** face, double origin[3],
                                   double normal[3], int* failure) {
  axis_face(check_axi_par_dplane_validity, axis, face, origin, normal, failure);
}

void check_edg_nor_dplane_validity(Vorn::EDGE_REFERENCE** edge, Vorn::FACE_REFERENCE** face, double origin[3],
                                   double normal[3], int* failure) {
  // EdgeCheck selects the eleven-argument overload in the same way.
  edge_face(check_edg_nor_dplane_validity, edge, face, origin, normal, failure);
}

void check_edg_par_dplane_validity(Vorn::EDGE_REFERENCE** edge, Vorn::FACE_REFERENCE** face, double origin[3],
                                   double normal[3], int* failure) {
  edge_face(check_edg_par_dplane_validity, edge, face, origin, normal, failure);
}

void get_tan_para_planes(Vorn::FACE_REFERENCE* tangent_face, Vorn::FACE_REFERENCE* plane_face, double points[6],
                         double normals[6], int* failure) {
  // TangentSolver selects the overload that takes the two faces' values instead of their
  // references.
  tangent(get_tan_para_planes, tangent_face, plane_face, points, normals, failure);
}

void get_tan_nor_planes(Vorn::FACE_REFERENCE* tangent_face, Vorn::FACE_REFERENCE* plane_face, double points[6],
                        double normals[6], int* failure) {
  tangent(get_tan_nor_planes, tangent_face, plane_face, points, normals, failure);
}
