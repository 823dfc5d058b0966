// Datum planes through a line at an angle to a planar face.

#include "datums/datum_angle_planes.h"

#include <cmath>

#include "datums/datum_cyl_tan_planes.h"
#include "datums/calc/datum_edge_data.h"
#include "datums/datum_errors.h"
#include "datums/calc/datum_plane_face_support.h"
#include "datums/datum_queries.h"
#include "featurebase/transforms.h"
#include "foundry/errors.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "vorn/AXI_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/CYL_ANG_DPLANE_XFORM_PARMS.h"
#include "vorn/EDGE_ANG_DPLANE_XFORM_PARMS.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"

using Vorn::Math::copy;
using Vorn::Math::cross;
using Vorn::Math::dot;
using Vorn::Math::scale;

using namespace datum_faces;

namespace {

// Limit on the dot product of the unit line direction and the unit face normal, which is the sine
// of the angle between line and face. A line tilted by 0.001 radians gives about 0.001 and is
// refused.
constexpr double parallel_face_tol = 1e-6;


// Two points of the line in part units and its direction.
int line_of(Vorn::CM_reference* line, double p0[3], double p1[3], double direction[3]) {
  // A face stands for its axis. Only one point comes from the face, so the second is made by
  // stepping along the direction; callers can then treat both kinds of line alike.
  if (is_kind_of(line, Vorn::FACE_REFERENCE::ThisClassId)) {
    auto* fref = static_cast<Vorn::FACE_REFERENCE*>(line);
    if (const int failure = face_axis(&fref, p0, direction)) return failure;
    for (int i = 0; i < 3; ++i) p1[i] = p0[i] + direction[i];
    return 0;
  }
  datum_edges::EdgeData e;
  if (const int error = datum_edges::read_edge(static_cast<Vorn::EDGE_REFERENCE*>(line), e)) return error;
  // A freeform edge is accepted as long as it is geometrically straight, so the curve's class
  // alone does not decide.
  if (e.kind != VX_CLASS_line && !datum_edges::is_straight_freeform(e.kind, static_cast<tag_t>(e.edge)))
    return DATUM_ERR_edge_not_straight;
  copy(e.A, p0);
  copy(e.B, p1);
  copy(e.C, direction);
  return 0;
}

// Turns the Y and Z rows of the frame about its X row through the origin.
int turn_frame(const double origin[3], Vorn::Math::Orientation* frame, double angle) {
  // The rotation axis is the X row itself, so that row needs no update. Y and Z get the same
  // motion and therefore stay perpendicular to each other and to X. They are turned as vectors, in
  // place.
  Vorn::Math::RowMotion motion;
  int error = 0;
  get_axis_rota_motion(origin, frame->x(), angle, motion.m, &error);
  if (error) return error;
  motion.apply_vector(frame->y(), frame->y());
  motion.apply_vector(frame->z(), frame->z());
  return 0;
}

// Initial frame turned by the angle; the normal is the turned Z row.
void angle_plane(OM_object_t* line, OM_object_t* face, double angle, double origin[3], double normal[3],
                 double frame[9], int* error) {
  get_angle_plane_init_csys(static_cast<Vorn::CM_reference*>(line), static_cast<Vorn::FACE_REFERENCE*>(face), origin,
                            frame, error);
  if (*error) return;
  // The turn is done on a copy, and frame is overwritten only once it has succeeded. If it fails,
  // origin and frame already hold the unturned system while normal is still unset, so callers must
  // test the error before using any of them.
  Vorn::Math::Orientation turned = Vorn::Math::Orientation::of(frame);
  if ((*error = turn_frame(origin, &turned, angle)) != 0) return;
  turned.store(frame);
  copy(turned.z(), normal);
}

// Shared by the parameter classes that name their members edge_ref, face_ref and angle. The
// cylinder class uses cyl_fref and ang_fref and so has its own path through
// turn_angle_plane_frame.
template <class Method>
void line_angle_plane(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3], double frame[9],
                      int* error) {
  *error = 0;
  auto* m = method_of_record<Method>(record);
  if (!m) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  angle_plane(m->edge_ref, m->face_ref, expression_value(m->angle), origin, normal, frame, error);
  if (*error) return;
  // Direction type 2 asks for the opposite side. The normal is negated first because h099 is then
  // given the reversed normal together with the frame.
  if (dir_type_of(record) == 2) {
    scale(normal, -1.0, normal);
    h099(normal, frame);
  }
}

}  // namespace

// Builds the system at angle zero: X along the line, Z along the face normal, origin on the line.
// Missing references are raised as an error, while unsuitable geometry comes back through *error,
// before frame or origin is written.
void get_angle_plane_init_csys(Vorn::CM_reference* line, Vorn::FACE_REFERENCE* face, double origin[3],
                               double frame[9], int* error) {
  const bool have_line = is_kind_of(line, Vorn::CM_reference::ThisClassId);
  const bool have_face = is_kind_of(face, Vorn::FACE_REFERENCE::ThisClassId);
  if (!have_line || !have_face) {
    // At least one reference is missing here, so at most one of the two tests below replaces the
    // code. With only the face present, for example, the result is FEATBASE_ERR_no_edge.
    int code = DATUM_ERR_missing_parents;
    if (have_line) code = DATUM_ERR_missing_parent;
    if (have_face) code = FEATBASE_ERR_no_edge;
    ERROR_raise(__FILE__, __LINE__, code, "Parents are NULL: plane undefinable!");
  }
  *error = 0;
  double p0[3], p1[3], direction[3];
  if ((*error = line_of(line, p0, p1, direction)) != 0) return;
  FaceData f;
  if ((*error = read_face(face, f)) != 0) return;
  if (f.kind != VX_CLASS_plane) {
    *error = DATUM_ERR_face_not_planar;
    return;
  }
  double d[3], n[3];
  // Both vectors are made unit length so that the dot product below can be compared with a fixed
  // tolerance, whatever the length of the edge.
  VEC3_unitize(direction, unit_tol, nullptr, d);
  VEC3_unitize(f.direction, unit_tol, nullptr, n);
  if (std::fabs(dot(n, d)) > parallel_face_tol) {
    *error = DATUM_ERR_edge_not_parallel;
    return;
  }
  // Crossing in this order makes X come out along the line. With d = (1,0,0) and n = (0,0,1), y is
  // (0,1,0), and y cross n gives (1,0,0) again. The parallel test above ensures that n and d are
  // perpendicular, so y has unit length.
  double y[3];
  cross(n, d, y);
  if (MTX3_init_y_z(y, n, frame) != 1)
    ERROR_internal(__FILE__, __LINE__, "The output matrix of get_angle_plane_init_csys() is not orthonormal !");
  // Midpoint of the two points: an edge from (0,0,0) to (10,0,0) gives (5,0,0). For a face axis it
  // lies half the direction vector away from the axis point.
  for (int i = 0; i < 3; ++i) origin[i] = 0.5 * (p0[i] + p1[i]);
}

void calculate_edg_ang_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  line_angle_plane<Vorn::EDGE_ANG_DPLANE_XFORM_PARMS>(record, origin, normal, frame, error);
}

void calculate_axi_ang_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  line_angle_plane<Vorn::AXI_ANG_DPLANE_XFORM_PARMS>(record, origin, normal, frame, error);
}

// Gives the turned plane without applying the direction type; calculate_cyl_ang_dplane_data does
// the reversal afterwards, once the normal is settled.
void turn_angle_plane_frame(OM_object_t* transform, double origin[3], double normal[3], double frame[9],
                            int* error) {
  *error = 0;
  auto* m = datum_class::as_kind<Vorn::CYL_ANG_DPLANE_XFORM_PARMS>(method_of_transform(transform));
  if (!m) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  angle_plane(m->cyl_fref, m->ang_fref, expression_value(m->angle), origin, normal, frame, error);
}

void calculate_cyl_ang_dplane_data(Vorn::FEATURE_RECORD* record, int kind, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  *error = 0;
  OM_object_t* transform = transform_of_record(record);
  auto* m = datum_class::as_kind<Vorn::CYL_ANG_DPLANE_XFORM_PARMS>(method_of_transform(transform));
  if (!m) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  auto* cyl = static_cast<Vorn::FACE_REFERENCE*>(m->cyl_fref);
  // Only an update of a record with a nonzero algorithm version looks for a second body. Creation,
  // and updates of version 0 records, take the plain turn below.
  if (kind == 2 && algo_version_of(record) != 0) {
    const tag_t other = m->ang_fref ? OM_ask_object_tag(m->ang_fref) : 0;
    if (DATUM_is_cyl_ref_two_bodies(cyl, other))
      recompute_dplane_for_other_body(record, cyl, other, origin, normal, error);
    else
      turn_angle_plane_frame(transform, origin, normal, frame, error);
  } else {
    turn_angle_plane_frame(transform, origin, normal, frame, error);
    // Skipped after a failed turn because the normal is not set then, and skipped on creation
    // because there is no earlier plane to agree with.
    if (!*error && kind == 2) keep_dplane_normal_if_parallel(record, cyl, normal);
  }
  if (*error) return;
  // The reversal must follow the branches above, since they may still change the normal. h099 runs
  // on every successful path, reversed or not, because recompute_dplane_for_other_body and
  // keep_dplane_normal_if_parallel are not given the frame.
  if (dir_type_of(record) == 2) scale(normal, -1.0, normal);
  h099(normal, frame);
}
