// Datum plane placement by method: origin, unit normal and frame from the
// method parameters of the datum's transform.

#include "datums/datum_plane_calc.h"

#include <cmath>

#include "datums/datum_errors.h"
#include "datums/datum_frenet.h"
#include "datums/datum_line_planes.h"
#include "datums/datum_plane_face_checks.h"
#include "datums/calc/datum_plane_face_support.h"
#include "datums/datum_plane_line_checks.h"
#include "datums/common/datum_record_methods.h"
#include "datums/datum_ref_planes.h"
#include "datums/common/datum_units.h"
#include "datums/common/datum_tolerances.h"
#include "numerics/layouts.h"
#include "numerics/vec3.h"
#include "document/exp.h"
#include "featurebase/feature_record.h"
#include "featurebase/ref_data.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "numerics/mtx3.h"
#include "numerics/plane.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "vorn/AXI_AXI_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/AXI_POI_DPLANE_XFORM_PARMS.h"
#include "vorn/CENTER_PLANE_XFORM_PARMS.h"
#include "vorn/EDG_AXI_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/EDG_POI_DPLANE_XFORM_PARMS.h"
#include "vorn/EE_DPLANE_XFORM_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/PRL_PNT_DPLANE_XFORM_PARMS.h"
#include "vorn/THREE_POINTS_XFORM_PARMS.h"

namespace {

using datum_faces::as_eref;
using datum_faces::as_fref;
using datum_faces::finish_plane;
using datum_faces::planar_face;
using datum_record::algo_version_of;
using datum_record::dir_type_of;
using datum_record::method_of_record;
using Vorn::Math::cross;
using Vorn::Math::dot;

using datum_tolerance::unit_tol;
using datum_tolerance::angle_tol;


// A planar face or 670292.
int plane_face(Vorn::FACE_REFERENCE* face, double origin[3], double normal[3]) {
  // A face can be read successfully and still not be a plane, which kind reveals. origin and
  // normal may already be filled when an error is returned, so callers must look at the code
  // first.
  int kind = 0;
  if (const int failure = planar_face(face, origin, normal, &kind)) return failure;
  return kind == VX_CLASS_plane ? 0 : DATUM_ERR_bad_face_geometry;
}

using FaceCheck = void (*)(Vorn::EDGE_REFERENCE**, Vorn::FACE_REFERENCE**, double*, double*, int*);

// A plane whose origin and normal come from one check on a line reference
// and a face reference.
template <class Method>
void line_face_plane(Vorn::FEATURE_RECORD* record, OM_object_t* Method::*line, OM_object_t* Method::*face,
                     FaceCheck check, double origin[3], double normal[3], double frame[9], int* error) {
  *error = 0;
  // The member pointers tell which two fields of the method hold the line and the face, so the
  // four axis or edge with face methods can share this body.
  Method* m = method_of_record<Method>(record);
  if (!m) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  // The check takes the addresses of the references, hence the local variables.
  Vorn::EDGE_REFERENCE* l = as_eref(m->*line);
  Vorn::FACE_REFERENCE* f = as_fref(m->*face);
  check(&l, &f, origin, normal, error);
  // On failure frame is left alone, while origin and normal hold whatever the check put there.
  if (*error) return;
  finish_plane(record, normal, frame);
}

}  // namespace

void calculate_offset_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                  double frame[9], int* error) {
  *error = 0;
  auto* m = method_of_record<Vorn::OFFSET_PLANE_XFORM_PARMS>(record);
  // Without an offset expression there is no distance to move by, so this counts as undefinable
  // just like a missing method.
  if (!m || !m->offset) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  // The face point goes into a local, so origin is not written until the face has been accepted.
  double point[3];
  if ((*error = plane_face(as_fref(m->face_ref), point, normal)) != 0) return;
  // Needed before scaling, so that the offset is a true length: with a normal of (0,0,2) and an
  // offset of 5 the plane would otherwise move by 10.
  VEC3_unitize(normal, unit_tol, nullptr, normal);
  const double offset = EXP_ask_value_of_exp(static_cast<EXP_expression_t*>(m->offset));
  // Done before finish_plane receives the normal, so the offset is measured along the face's
  // normal as read. A point (0,0,1) with normal (0,0,1) and offset -3 gives origin (0,0,-2).
  for (int i = 0; i < 3; ++i) origin[i] = point[i] + offset * normal[i];
  finish_plane(record, normal, frame);
}

void calculate_3points_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  *error = 0;
  auto* m = method_of_record<Vorn::THREE_POINTS_XFORM_PARMS>(record);
  if (!m) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  double p[3][3];
  // The kind of point and its reference are paired by index; the loop stops at the first point
  // that cannot be read and returns its error.
  const int what[3] = {m->what_point1, m->what_point2, m->what_point3};
  OM_object_t* refs[3] = {m->edge_ref1, m->edge_ref2, m->edge_ref3};
  for (int i = 0; i < 3; ++i)
    if ((*error = get_point_ref_data(what[i], static_cast<Vorn::CM_reference*>(as_eref(refs[i])), p[i])) != 0) return;
  int status = 0;
  // Fills frame and origin together from the three points. Status 2 is the one value treated as a
  // failure.
  v6043(p[0], p[1], p[2], frame, origin, &status);
  if (status == 2) {
    *error = DATUM_ERR_no_plane;
    return;
  }
  // The normal is taken from the z axis of the fitted frame, so the two agree without a call to
  // finish_plane.
  VEC3_unitize(Vorn::Math::Orientation::of(frame).z(), unit_tol, nullptr, normal);
  // The fitted frame stands unless the plane is reversed.
  if (dir_type_of(record) == 2) {
    // The frame still has the old z axis after the sign change, so it has to be set again from the
    // new normal or the two would point opposite ways.
    for (int i = 0; i < 3; ++i) normal[i] = -normal[i];
    h099(normal, frame);
  }
}

void calculate_center_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                  double frame[9], int* error) {
  *error = 0;
  auto* m = method_of_record<Vorn::CENTER_PLANE_XFORM_PARMS>(record);
  if (!m) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  // Both faces are read into locals, so origin and normal stay unwritten until the faces have
  // proved parallel.
  double p1[3], p2[3], n1[3], n2[3];
  if ((*error = plane_face(as_fref(m->face_ref1), p1, n1)) != 0) return;
  if ((*error = plane_face(as_fref(m->face_ref2), p2, n2)) != 0) return;
  VEC3_unitize(n1, unit_tol, nullptr, n1);
  VEC3_unitize(n2, unit_tol, nullptr, n2);
  // The inner fabs lets the faces look the same way or towards each other: normals (0,0,1) and
  // (0,0,-1) have a dot product of -1 and pass. The tolerance applies to the cosine, not to the
  // angle itself; a tilt of 0.01 radians changes it by about 0.00005. Both normals must be unit
  // vectors for this.
  if (std::fabs(std::fabs(dot(n1, n2)) - 1.0) > angle_tol) {
    *error = DATUM_ERR_bad_parallelism;
    return;
  }
  // Midway between the two planes, on the normal through the first face point.
  const double d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  // Takes just the part of the step that runs along the normal. For p1 = (0,0,0), p2 = (7,0,10)
  // and n1 = (0,0,1), t is 5 and the origin (0,0,5); the 7 sideways drops out. The normal is that
  // of the first face, so swapping faces that look at each other reverses it.
  const double t = dot(d, n1) / 2;
  for (int i = 0; i < 3; ++i) origin[i] = p1[i] + t * n1[i], normal[i] = n1[i];
  finish_plane(record, normal, frame);
}

void calculate_edg_edg_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  *error = 0;
  auto* m = method_of_record<Vorn::EE_DPLANE_XFORM_PARMS>(record);
  if (!m) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  // The order matters: the check takes the target part and the units from the first reference.
  Vorn::EDGE_REFERENCE* edges[2] = {as_eref(m->edge1), as_eref(m->edge2)};
  check_edg_edg_dplane_validity(edges, origin, normal, error);
  if (*error) return;
  finish_plane(record, normal, frame);
}

void calculate_par_poi_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  *error = 0;
  auto* m = method_of_record<Vorn::PRL_PNT_DPLANE_XFORM_PARMS>(record);
  if (!m) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  // The chosen point is the plane's origin as it stands. It is read first, so its error is the one
  // reported if the face is bad too.
  if ((*error = get_point_ref_data(m->what_point, as_eref(m->edge), origin)) != 0) return;
  // Receives the point of the face, which is not used afterwards; the face contributes its normal
  // alone.
  double face_point[3];
  if ((*error = plane_face(as_fref(m->parallel_plane), face_point, normal)) != 0) return;
  finish_plane(record, normal, frame);
}

void DATUM_cal_frenet_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                  double frame[9], int* error) {
  *error = 0;
  // This call receives frame as well, so unlike most methods here there is no finish_plane step
  // after it.
  DATUM_chk_frenet_dplane_valid(record, origin, normal, frame, error);
}

void calculate_axi_axi_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  *error = 0;
  auto* m = method_of_record<Vorn::AXI_AXI_DPLANE_XFORM_PARMS>(record);
  if (!m) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  Vorn::EDGE_REFERENCE* axes[2] = {as_eref(m->axis1), as_eref(m->axis2)};
  // Supplies the origin for both versions of the algorithm. With version 0 its normal is used too;
  // otherwise the normal is worked out again below.
  check_axi_axi_dplane_validity(record, axes, origin, normal, error);
  if (*error) return;
  if (algo_version_of(record) != 0) {
    // The plane holds both axis directions; for parallel axes the first
    // direction and the perpendicular across to the second axis.
    double a1[3], b1[3], d1[3], a2[3], b2[3], d2[3], r1 = 0, r2 = 0;
    // edge, kind and the two radii are needed for the calls but not read, so both calls can share
    // them.
    int edge = 0, kind = 0;
    get_edge_ref_data(axes[0], &edge, &kind, a1, b1, d1, &r1, &r2, error);
    if (*error) return;
    get_edge_ref_data(axes[1], &edge, &kind, a2, b2, d2, &r1, &r2, error);
    if (*error) return;
    // Parallel directions have a zero cross product, so a second direction in the plane must be
    // found another way.
    if (VEC3_is_parallel(d1, d2, unit_tol)) {
      // A copy is converted to part units for the projection, and a1 keeps the values it was read
      // with.
      double point[3] = {a1[0], a1[1], a1[2]}, w[3];
      datum_units::PartUnits(axes[0]).to_part(point, 3);
      DATUM_ask_proj_from_point(point, OM_ask_object_tag(axes[1]), w, record);
      // With d1 = (0,0,1) and the way across w = (1,0,0), the normal is (0,1,0), at right angles
      // to both.
      cross(d1, w, normal);
    } else {
      // The length depends on the angle between the axes: unit directions 30 degrees apart give a
      // vector of length 0.5, passed to finish_plane as it is.
      cross(d1, d2, normal);
    }
  }
  finish_plane(record, normal, frame);
}

void calculate_edg_axi_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  *error = 0;
  auto* m = method_of_record<Vorn::EDG_AXI_DPLANE_XFORM_PARMS>(record);
  if (!m) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  Vorn::EDGE_REFERENCE* edge = as_eref(m->edge);
  Vorn::EDGE_REFERENCE* axis = as_eref(m->axis);
  // The check delivers origin and normal together; finish_plane then needs just the normal and the
  // record to set the frame.
  check_edg_axi_dplane_validity(&edge, &axis, origin, normal, error);
  if (*error) return;
  finish_plane(record, normal, frame);
}

void calculate_axi_poi_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  *error = 0;
  auto* m = method_of_record<Vorn::AXI_POI_DPLANE_XFORM_PARMS>(record);
  if (!m) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  Vorn::EDGE_REFERENCE* axis = as_eref(m->axis);
  // The point is given by an edge reference, and what_point tells the check which point of it is
  // meant.
  Vorn::EDGE_REFERENCE* point = as_eref(m->edge);
  check_axi_poi_dplane_validity(&axis, &point, m->what_point, origin, normal, error);
  if (*error) return;
  finish_plane(record, normal, frame);
}

void calculate_axi_nor_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  // The template clears error, checks the method and completes the frame, so this function has
  // nothing to do before or after the call.
  line_face_plane<Vorn::AXI_NOR_DPLANE_XFORM_PARMS>(record, &Vorn::AXI_NOR_DPLANE_XFORM_PARMS::axis,
                                                    &Vorn::AXI_NOR_DPLANE_XFORM_PARMS::normal_plane,
                                                    check_axi_nor_dplane_validity, origin, normal, frame, error);
}

void calculate_axi_par_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  // Differs from the normal-plane variant in the face field and the check. The field pointers and
  // the check must belong together, since the compiler cannot tell one reference field from
  // another of the same type.
  line_face_plane<Vorn::AXI_PAR_DPLANE_XFORM_PARMS>(record, &Vorn::AXI_PAR_DPLANE_XFORM_PARMS::axis,
                                                    &Vorn::AXI_PAR_DPLANE_XFORM_PARMS::parallel_plane,
                                                    check_axi_par_dplane_validity, origin, normal, frame, error);
}

void calculate_edg_poi_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  *error = 0;
  auto* m = method_of_record<Vorn::EDG_POI_DPLANE_XFORM_PARMS>(record);
  if (!m) {
    *error = DATUM_ERR_undefinable;
    return;
  }
  Vorn::EDGE_REFERENCE* edge = as_eref(m->edge_ref1);
  Vorn::EDGE_REFERENCE* point = as_eref(m->edge_ref2);
  // what_point comes before the point reference here, whereas check_axi_poi_dplane_validity takes
  // it after.
  check_edg_poi_dplane_validity(&edge, m->what_point, &point, origin, normal, error);
  if (*error) return;
  finish_plane(record, normal, frame);
}

void calculate_edg_nor_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  // The line comes from edge_ref here, not from an axis field as in the two axis methods.
  line_face_plane<Vorn::EDG_NOR_DPLANE_XFORM_PARMS>(record, &Vorn::EDG_NOR_DPLANE_XFORM_PARMS::edge_ref,
                                                    &Vorn::EDG_NOR_DPLANE_XFORM_PARMS::face_ref,
                                                    check_edg_nor_dplane_validity, origin, normal, frame, error);
}

void calculate_edg_par_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                   double frame[9], int* error) {
  // Reads fields of the same names as the method above but from a different parameter type, so the
  // template argument has to change along with the check.
  line_face_plane<Vorn::EDG_PAR_DPLANE_XFORM_PARMS>(record, &Vorn::EDG_PAR_DPLANE_XFORM_PARMS::edge_ref,
                                                    &Vorn::EDG_PAR_DPLANE_XFORM_PARMS::face_ref,
                                                    check_edg_par_dplane_validity, origin, normal, frame, error);
}
