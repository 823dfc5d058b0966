// Datum plane checks against planar faces, cylinder axes and tangency.

#include "datums/datum_plane_face_checks.h"

#include <cmath>

#include "datums/datum_errors.h"
#include "datums/datum_face_planes.h"
#include "datums/datum_frenet.h"
#include "datums/common/datum_pending.h"
#include "datums/calc/datum_plane_face_support.h"
#include "datums/datum_queries.h"
#include "datums/datum_ref_planes.h"
#include "featurebase/ref_data.h"
#include "featurebase/transforms.h"
#include "numerics/mtx3.h"
#include "numerics/layouts.h"
#include "numerics/mtx4.h"
#include "numerics/tangent.h"
#include "numerics/vec.h"
#include "vorn/DATUM_PLANE_PARMS.h"
#include "vorn/FRENET_DPLANE_PARMS.h"
#include "vorn/OFFSET_PLANE_XFORM_PARMS.h"
#include "vorn/TAN_NOR_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_PAR_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_PNT_DPLANE_XFORM_PARMS.h"
#include "vorn/TAN_TAN_DPLANE_XFORM_PARMS.h"
#include "vorn/TRANSFORM.h"
#include "numerics/vec3.h"

using Vorn::Math::copy;
using Vorn::Math::cross;
using Vorn::Math::dot;

using namespace datum_faces;

namespace {

// Bound on how far |cos| of the angle between two unit normals may fall from 1. Near zero, 1 - cos
// θ is about θ²/2, so 1e-7 admits about 0.00045 rad (0.026 degrees): planes 0.0004 rad apart pass
// (0.8e-7), planes 0.0005 rad apart do not (1.25e-7).
constexpr double parallel_tol = 1e-7;

// The method parameters of the transform in the slot when they are a Method.
template <class Method>
Method* method_in_slot(OM_object_t** transform) {
  // A null slot is handed on as a null transform. The tangent checks take a null result as "no
  // such method" and report DATUM_ERR_undefinable.
  return datum_class::as_kind<Method>(method_of_transform(transform ? *transform : nullptr));
}

// Candidate which (1-based) of count into origin and normal.
void take_candidate(const double* points, const double* normals, int which, double origin[3], double normal[3]) {
  // Candidates lie end to end, three doubles each, so which = 2 reads elements 3 to 5. No range
  // test here: callers must have checked which against the number of candidates first.
  copy(points + 3 * (which - 1), origin);
  copy(normals + 3 * (which - 1), normal);
}

using Candidates = void (*)(Vorn::FACE_REFERENCE*, Vorn::FACE_REFERENCE*, double*, double*, int*);

// Shared tail of the tangent-parallel and tangent-normal checks, which differ just in the
// candidate function and the second face. Both callers clear *failure beforehand, so a nonzero
// value after the call to candidates means that no candidate may be used. On failure, origin and
// normal are not written.
void chosen_tangent(Candidates candidates, Vorn::FACE_REFERENCE* tan_face, Vorn::FACE_REFERENCE* plane_face,
                    int which, double origin[3], double normal[3], int* failure) {
  // Room for exactly two candidates, which is why the index test below accepts 1 and 2 only.
  double points[6], normals[6];
  candidates(tan_face, plane_face, points, normals, failure);
  if (*failure) return;
  // Two candidates only: any other index names no plane.
  if (which != 1 && which != 2) {
    *failure = DATUM_ERR_bad_relation;
    return;
  }
  // Reached with which equal to 1 or 2, as take_candidate requires.
  take_candidate(points, normals, which, origin, normal);
}

using AxisCheck = void (*)(const double*, const double*, int, const double*, double*, double*, int*);

// An axis check on the axis of a cylinder face and a face.
void cylinder_axis_face(AxisCheck check, Vorn::FACE_REFERENCE** cyl, Vorn::FACE_REFERENCE** face,
                        double origin[3], double normal[3], int* failure) {
  *failure = 0;
  // The axis is read before the face, so when both references are bad the caller gets the axis's
  // code. Either failure returns before check runs, leaving origin and normal untouched.
  double point[3], axis[3];
  if ((*failure = face_axis(cyl, point, axis)) != 0) return;
  FaceData f;
  if ((*failure = read_face(face ? *face : nullptr, f)) != 0) return;
  // The check gets the face's class together with its direction, because the same vector means a
  // plane's normal for one class and an axis for another.
  check(point, axis, f.kind, f.direction, origin, normal, failure);
}

}  // namespace

// Passes the axis-normal check to the shared reader, so a cylinder is judged by the same rule as a
// datum axis once its axis has been extracted.
void check_cyl_nor_dplane_validity(Vorn::FACE_REFERENCE** cyl, Vorn::FACE_REFERENCE** face, double origin[3],
                                   double normal[3], int* failure) {
  cylinder_axis_face(check_axi_nor_dplane_validity, cyl, face, origin, normal, failure);
}

void check_cyl_par_dplane_validity(Vorn::FACE_REFERENCE** cyl, Vorn::FACE_REFERENCE** face, double origin[3],
                                   double normal[3], int* failure) {
  cylinder_axis_face(check_axi_par_dplane_validity, cyl, face, origin, normal, failure);
}

// Accepts two planar faces whose normals are parallel or opposite. It returns no plane, just a
// code, and the distance between the faces is not tested, so coincident faces pass too.
void check_cen_dplane_validity(Vorn::FACE_REFERENCE* faces[2], int* failure) {
  *failure = 0;
  double origin[2][3], normal[2][3];
  int kind[2] = {0, 0};
  // planar_face also delivers the surface class, needed below because a successful read alone is
  // not taken as proof of a plane. The outer fabs there lets normals that face each other (dot =
  // -1) pass like equal ones (dot = 1).
  for (int i = 0; i < 2; ++i)
    if ((*failure = planar_face(faces ? faces[i] : nullptr, origin[i], normal[i], &kind[i])) != 0) return;
  if (kind[0] != VX_CLASS_plane || kind[1] != VX_CLASS_plane ||
      std::fabs(std::fabs(dot(normal[0], normal[1])) - 1.0) > parallel_tol)
    *failure = DATUM_ERR_bad_relation;
}

void check_tan_par_dplane_validity(OM_object_t** transform, double origin[3], double normal[3], int* failure) {
  *failure = 0;
  auto* m = method_in_slot<Vorn::TAN_PAR_DPLANE_XFORM_PARMS>(transform);
  if (!m) {
    *failure = DATUM_ERR_undefinable;
    return;
  }
  // The tangent face goes first and the face to be parallel to second; which_plane is the stored
  // 1-based choice between the two solutions.
  chosen_tangent(get_tan_para_planes, as_fref(m->tan_fref), as_fref(m->para_fref), m->which_plane, origin, normal,
                 failure);
}

void check_tan_nor_dplane_validity(OM_object_t** transform, double origin[3], double normal[3], int* failure) {
  *failure = 0;
  auto* m = method_in_slot<Vorn::TAN_NOR_DPLANE_XFORM_PARMS>(transform);
  if (!m) {
    *failure = DATUM_ERR_undefinable;
    return;
  }
  chosen_tangent(get_tan_nor_planes, as_fref(m->tan_fref), as_fref(m->nor_fref), m->which_plane, origin, normal,
                 failure);
}

// Packs both faces into number blocks, has v6049 solve for the planes tangent to both, and picks
// the one numbered which_plane. Unlike the two checks above, the number of solutions varies and
// comes back in count.
void check_tan_tan_dplane_validity(OM_object_t** transform, double origin[3], double normal[3], int* failure) {
  *failure = 0;
  auto* m = method_in_slot<Vorn::TAN_TAN_DPLANE_XFORM_PARMS>(transform);
  if (!m) {
    *failure = DATUM_ERR_undefinable;
    return;
  }
  FaceData f1, f2;
  if ((*failure = read_face(as_fref(m->face_ref1), f1)) != 0) return;
  if ((*failure = read_face(as_fref(m->face_ref2), f2)) != 0) return;
  // The classes stored with the method must still match the faces as they are now; if a referenced
  // face has changed its class, the stored choice no longer applies.
  if (f1.kind != m->face_type1 || f2.kind != m->face_type2) {
    *failure = DATUM_ERR_bad_tangent_face;
    return;
  }
  // Block layout: point in 0 to 2, unit direction in 3 to 5, value1 in 6. The sphere case below
  // changes it for the second face.
  double first[7], second[7];
  const FaceData* faces[2] = {&f1, &f2};
  double* blocks[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    copy(faces[i]->point, blocks[i]);
    VEC3_unitize(faces[i]->direction, unit_tol, nullptr, blocks[i] + 3);
    blocks[i][6] = faces[i]->value1;
  }
  int code = 1;
  if (f2.kind == VX_CLASS_sphere) {
    // A sphere has no direction, so value1 moves up to slot 3, directly behind the point. This
    // must follow the loop, which would otherwise overwrite the slot with a direction component.
    // Code 2 tells the solver about this layout, and just the second face can have it.
    second[3] = f2.value1;
    code = 2;
  }
  int count = 0, status = 0;
  // Room for four candidates of three doubles each; which_plane = 4 would read elements 9 to 11.
  double points[12], normals[12];
  v6049(first, code, second, &count, points, normals, &status);
  if (status == 3) {
    *failure = DATUM_ERR_bad_relation;
    return;
  }
  if (status == 2) {
    *failure = DATUM_ERR_no_tangent_plane;
    return;
  }
  // Statuses 3 and 2 have their own codes above, so any other status but 1 ends here with the
  // index error. The test against count keeps take_candidate from reading array entries the solver
  // did not fill.
  if (status != 1 || m->which_plane < 1 || m->which_plane > count) {
    *failure = DATUM_ERR_tan_tan_index;
    return;
  }
  take_candidate(points, normals, m->which_plane, origin, normal);
}

// Finds the planes through a point and tangent to a cylinder or cone, then picks the one numbered
// which_plane. The face is read and its class tested before the point, so a face error is reported
// ahead of a point error.
void check_tan_poi_dplane_validity(OM_object_t** transform, double origin[3], double normal[3], int* failure) {
  *failure = 0;
  auto* m = method_in_slot<Vorn::TAN_PNT_DPLANE_XFORM_PARMS>(transform);
  if (!m) {
    *failure = DATUM_ERR_undefinable;
    return;
  }
  FaceData f;
  if ((*failure = read_face(as_fref(m->face_ref), f)) != 0) return;
  if (f.kind != VX_CLASS_cyl && f.kind != VX_CLASS_cone) {
    *failure = DATUM_ERR_bad_tangent_face;
    return;
  }
  double face[8];
  copy(f.point, face);
  VEC3_unitize(f.direction, unit_tol, nullptr, face + 3);
  face[6] = f.value1;
  // The eighth number matters for a cone only; a cylinder gets 0 there, and the solver is told
  // which case it has by the code 1 or 2.
  face[7] = f.kind == VX_CLASS_cone ? f.value2 : 0.0;
  double point[3];
  if ((*failure = get_point_ref_data(m->what_point, static_cast<Vorn::CM_reference*>(m->edge_ref), point)) != 0)
    return;
  int count = 0, status = 0;
  double points[12], normals[12];
  v6057(point, f.kind == VX_CLASS_cone ? 2 : 1, face, &count, points, normals, &status);
  // Solver failure is tested before the index, so a geometry without solution gives
  // DATUM_ERR_bad_relation and an index beyond count gives DATUM_ERR_tan_point_index.
  if (status != 1) {
    *failure = DATUM_ERR_bad_relation;
    return;
  }
  if (m->which_plane < 1 || m->which_plane > count) {
    *failure = DATUM_ERR_tan_point_index;
    return;
  }
  take_candidate(points, normals, m->which_plane, origin, normal);
}

// Quick test of the face alone: 0 for a cylinder or cone, 2 for another class or an unreadable
// face. The read error itself is dropped, and the edge plays no part.
void check_tan_poi_dplane(Vorn::FACE_REFERENCE** face, Vorn::EDGE_REFERENCE** /*edge*/, int* result) {
  *result = 0;
  FaceData f;
  if (read_face(face ? *face : nullptr, f) != 0 || (f.kind != VX_CLASS_cyl && f.kind != VX_CLASS_cone)) *result = 2;
}

void check_tan_tan_dplane(int* face_class, Vorn::FACE_REFERENCE** face, int* /*unused*/, int* failure) {
  *failure = 0;
  FaceData f;
  *failure = read_face(face ? *face : nullptr, f);
  *face_class = f.kind;
}

extern "C" {

// Tells whether an offset plane is measured from a face of the body its own feature belongs to.
// Each step down from record to parameters, transform and method returns false if the object is
// not of the expected kind.
logical is_self_offset_dplane(Vorn::FEATURE_RECORD* record) {
  if (!record || !DATUM_is_frec_a_dplane(record)) return false;
  OM_object_t* parms = FREC_ask_parms(record);
  if (!is_kind_of(parms, Vorn::DATUM_PLANE_PARMS::ThisClassId)) return false;
  OM_object_t* transform = static_cast<Vorn::DATUM_PLANE_PARMS*>(parms)->transform_tag;
  OM_object_t* method = method_of_transform(transform);
  // Compares the exact class, where the parameters above may also be of a derived class.
  if (!method || OM_ask_object_class(method) != Vorn::OFFSET_PLANE_XFORM_PARMS::ThisClassId) return false;
  Vorn::FACE_REFERENCE* face = as_fref(static_cast<Vorn::OFFSET_PLANE_XFORM_PARMS*>(method)->face_ref);
  // An offset method without a usable face reference counts as a self offset; otherwise the body
  // ids of face and feature decide.
  return !face || FREF_ask_wb_eid(face) == FREC_ask_body_eid(OM_ask_object_tag(record));
}

void DATUM_chk_one_cyl_dplane_valid(Vorn::FACE_REFERENCE* face, double origin[3], double normal[3],
                                    double matrix[9], int* failure) {
  *failure = 0;
  Vorn::FEATURE_RECORD* record = face ? FREF_ask_frec_of_fref(face) : nullptr;
  // An instance is replaced by its initial master, so the profile normal and the placement below
  // are both taken from the master.
  if (record && ISET_is_an_instance_frec(record)) record = ISET_ask_initial_master_of_ins(record);
  double d[3];
  bool rev_dummy = false;
  if ((*failure = axial_face(face, origin, d, &rev_dummy)) != 0) return;
  double z[3];
  // For the dummy face of a solid revolve the normal comes from the swept profile, and no
  // placement is involved.
  if (rev_dummy && SWEEP_is_a_solid_body(record)) {
    VEC3_unitize(d, unit_tol, nullptr, d);
    double profile[3] = {0, 0, 0};
    SWEEP_ask_rev_profile_normal(record, profile);
    VEC3_unitize(profile, unit_tol, nullptr, z);
  } else {
    // The feature's local X axis, turned about the local origin so that the
    // local Z axis lies along the face axis, in model space.
    // A singular placement leaves the identity as its inverse.
    Vorn::Math::Placement placement = Vorn::Math::Placement::identity(), inverse = placement;
    if (record) {
      cm_eval_transform(record, 1, 0, placement.m);
      placement.inverse(&inverse);
    }
    double local_axis[3];
    h114(d, inverse.m, local_axis);
    const double origin0[3] = {0, 0, 0}, local_z[3] = {0, 0, 1};
    double x[3] = {1, 0, 0};
    Vorn::Math::RowMotion motion;
    // If no motion can be found, x stays (1,0,0), so the plane then follows the unturned local X
    // axis.
    if (get_raxs_daxs_motion(origin0, local_z, origin0, local_axis, motion.m) == 0) motion.apply_vector(x, x);
    // The axis is brought back through the same placement as x, so that d and z belong to one
    // space when the frame is built.
    h114(local_axis, placement.m, d);
    double model_x[3];
    h114(x, placement.m, model_x);
    VEC3_unitize(model_x, unit_tol, nullptr, z);
  }
  copy(z, normal);
  Vorn::Math::Orientation frame;
  // Y is the face axis, Z the plane normal and X = Y × Z, which makes the frame right-handed. For
  // d = (0,0,1) and z = (1,0,0), X becomes (0,1,0).
  cross(d, z, frame.x());
  VEC3_unitize(frame.x(), unit_tol, nullptr, frame.x());
  copy(d, frame.y());
  copy(z, frame.z());
  frame.store(matrix);
}

// Builds the plane from a cylinder's axis and a separate direction reference, which becomes the
// normal and must be perpendicular to the axis. The origin and normal arguments are filled along
// the way, so they may have changed even when a code is returned.
void DATUM_chk_full_cyl_dplane_valid(Vorn::FACE_REFERENCE* face, tag_t direction, double origin[3],
                                     double normal[3], double matrix[9], int* failure) {
  *failure = 0;
  double axis[3];
  if ((*failure = face_axis(&face, origin, axis)) != 0) return;
  if (!TAG_ask_pointer_of_tag(direction)) {
    // The direction reference is gone: no normal.
    *failure = DATUM_ERR_zero_vector;
    return;
  }
  DATUM_cal_reference_direction(direction, normal, failure);
  if (*failure) return;
  // These are squared lengths: 1e-20 stands for a length of 1e-10. The test must precede the
  // perpendicularity test, since a vector without length has no angle to judge.
  if (dot(axis, axis) <= zero_sq_tol || dot(normal, normal) <= zero_sq_tol) {
    *failure = DATUM_ERR_zero_vector;
    return;
  }
  if (!VEC3_is_perpendicular(normal, axis, unit_tol)) {
    *failure = DATUM_ERR_bad_relation;
    return;
  }
  double y[3];
  // With normal (0,0,1) and axis (1,0,0), y is (0,1,0), which leaves the cylinder axis as the
  // frame's X direction.
  cross(normal, axis, y);
  MTX3_init_y_z(y, normal, matrix);
}

void DATUM_chk_frenet_dplane_valid(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                   double matrix[9], int* failure) {
  *failure = 0;
  OM_object_t* parms = record ? FREC_ask_parms(record) : nullptr;
  if (!is_kind_of(parms, Vorn::FRENET_DPLANE_PARMS::ThisClassId)) {
    *failure = DATUM_ERR_undefinable;
    return;
  }
  // Results are gathered in locals and copied out at the end, so a failure in either the frame or
  // the orientation step leaves origin, normal and matrix as the caller had them.
  double point[3], t[3], n[3], b[3], frame[9];
  frenet_dplane_ask_frame(record, point, t, n, b, frame, failure);
  if (*failure) return;
  const int type = static_cast<Vorn::FRENET_DPLANE_PARMS*>(parms)->frenet_type;
  double z[3], m[9];
  // frenet_type selects how the plane sits relative to the curve's t, n and b; a nonzero return is
  // passed on as the failure.
  if ((*failure = DATUM_frenet_plane_orientation(type, t, n, b, z, m)) != 0) return;
  copy(point, origin);
  copy(z, normal);
  for (int i = 0; i < 9; ++i) matrix[i] = m[i];
}

}  // extern "C"
