// Plane routines of two faces: centre planes, planes tangent to revolved
// faces, the plane through an axis normal to a face, and the stored frames
// the angle routine falls back to.

#include <cmath>

#include "datums/datum_axis_calc.h"
#include "datums/datum_face_planes.h"
#include "datums/datum_plane_face_checks.h"
#include "datums/datum_vectors.h"
#include "foundry/referenced.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "featurebase/references.h"
#include "featurebase/transforms.h"
#include "foundry/errors.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/tangent.h"
#include "datums/solver/solver_internal.h"
#include "vxengine/vx.h"

namespace constr_solver {

namespace {

// Computes datum planes from the two constraint slots of a record. Each plane solver reads the
// geometry of slots 0 and 1, settles on a point and a normal, and writes origin, normal and
// orientation matrix for the caller. Failures travel through err, often with kSolved as the return
// value, so a caller has to test err before using the outputs. The root-frame routines solve
// nothing: they hand back the point and matrix held in the record, and
// CONSTR_MNGMT__set_linear_angle_frame refreshes that matrix, so it has to run before them when
// the angle geometry has changed.
constexpr double kPi = 3.14159265358979323846;

}  // namespace

// Parallel faces give the plane halfway between them. With general set, crossing faces give one of
// the two planes that bisect them, through a point on their common line where one can be worked
// out.
static int CONSTR_MNGMT__solve_center_plane(Record* r, bool general, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  double o[2][3], n[2][3];
  int kind[2] = {0, 0};
  bool plain[2];
  for (int i = 0; i < 2; ++i) {
    CONSTR_MNGMT__ask_planar_data(r->cst_data[i].geom_tag, &kind[i], o[i], n[i], err);
    if (*err != 0) return kSolved;
    // True for an entity of type 46 given directly, not through a face reference. One such slot is
    // enough to send the crossing case to the hand-computed point further down.
    plain[i] = !is_face_reference(r->cst_data[i].geom_tag) && is_entity_type(r->cst_data[i].geom_tag, 46);
  }
  double u[3], w[3];
  if (!unit(n[0], 1e-6, u)) copy(n[0], u);
  if (!unit(n[1], 1e-6, w)) copy(n[1], w);
  // The absolute value lets faces that look towards or away from each other both count as
  // parallel.
  if (std::fabs(dot(u, w)) >= 0.9999999) {
    double d[3], m[3], nn[3];
    difference(o[1], o[0], d);
    // Half the gap measured along u, so a sideways shift between the origins has no effect. With
    // o[0] = (0,0,0), o[1] = (5,0,10) and u = (0,0,1), t is 5 and the plane passes through
    // (0,0,5).
    const double t = 0.5 * dot(d, u);
    for (int i = 0; i < 3; ++i) m[i] = o[0][i] + t * u[i];
    if (!unit(u, 1e-6, nn)) copy(u, nn);
    // The flip comes before init_z so that the matrix is built on the same normal that is
    // returned.
    apply_flip(*r, nn);
    init_z(nn, matrix);
    copy(m, d3(origin));
    copy(nn, d3(normal));
    return kSolved;
  }
  if (!general) {
    *err = kErrNotParallelPlanes;
    return kSolved;
  }
  double l[3], lu[3];
  cross(u, w, l);
  // For unit normals the length of the cross product is the sine of the angle between them.
  const double s = std::sqrt(dot(l, l));
  if (!unit(l, 1e-10, lu)) copy(l, lu);
  // A sine within 1e-10 of 1 is taken as 90 degrees, because rounding can push it just above 1,
  // where asin has no value. The result lies between 0 and 90: normals 120 degrees apart give 60.
  const double g = std::fabs(s - 1.0) <= 1e-10 ? 90.0 : std::asin(s) * 180.0 / kPi;
  double m[3];
  if (!plain[0] && !plain[1]) {
    double p[3], q[3], dir[3];
    calculate_int_2pl_data(r->cst_data[0].geom_tag, kind[0], r->cst_data[1].geom_tag, kind[1], o[0], o[1], n[0], n[1],
                           p, q, dir, 128, err);
    if (*err != 0) return kInvalid;
    // The direction from the intersection routine replaces the cross product, and the midpoint of
    // its two points becomes the origin.
    copy(dir, lu);
    for (int i = 0; i < 3; ++i) m[i] = (p[i] + q[i]) / 2;
  } else {
    if (dot(l, l) <= 1e-20) return kInvalid;
    // Starting value for the origin. It stays in use when the two origins coincide or the angle is
    // 0 or 180 degrees.
    for (int i = 0; i < 3; ++i) m[i] = (o[0][i] + o[1][i]) / 2;
    double d01[3];
    difference(o[1], o[0], d01);
    if (!(std::fabs(g) <= 1e-10 || std::fabs(g - 180) <= 1e-10 || dot(d01, d01) <= 1e-20)) {
      // Signed distance from o[0] to the second plane. Adding it along w drops o[0]
      // perpendicularly onto that plane, which gives mp.
      const double t = dot(d01, w);
      double mp[3];
      for (int i = 0; i < 3; ++i) mp[i] = o[0][i] + t * w[i];
      if (std::fabs((180 - g) - 90) <= 1e-10) {
        // With perpendicular faces w lies in the first plane, so moving along w never leaves it
        // and mp is already on the common line.
        copy(mp, m);
      } else {
        // In the second plane, mp is |t| / tan(angle) away from the common line. The tangent of
        // 180 - g makes k negative, which does no harm since both signs are tried: t = 3 and g =
        // 60 give k of about -1.732.
        const double k = std::fabs(t) / std::tan(kPi * (180 - g) / 180);
        double e[3];
        // Both w and lu are perpendicular to e, so e runs inside the second plane, straight
        // towards or away from the common line.
        cross(w, lu, e);
        unit(e, 1e-10, e);
        double c1[3], c2[3], a1[3], a2[3];
        for (int i = 0; i < 3; ++i) c1[i] = mp[i] + k * e[i], c2[i] = mp[i] - k * e[i];
        difference(c1, o[0], a1);
        difference(c2, o[0], a2);
        // Both candidates lie in the second plane. The one that also lies in the first has almost
        // no offset from o[0] along u, so the smaller component wins, and a tie within 1e-10 goes
        // to c2.
        copy(std::fabs(dot(a1, u)) < std::fabs(dot(a2, u)) - 1e-10 ? c1 : c2, m);
      }
    }
  }
  double b[3], sum[3];
  // The halved sum of the unit normals points along their bisector. It cannot vanish here, since
  // opposite normals were handled as parallel.
  for (int i = 0; i < 3; ++i) sum[i] = (u[i] + w[i]) / 2;
  if (!unit(sum, 1e-10, b)) copy(sum, b);
  double nn[3];
  // The attribute picks between two bisecting planes at right angles to each other. With u =
  // (1,0,0), w = (0,1,0) and lu = (0,0,1), zero gives the normal (0.707,-0.707,0) and any other
  // value gives (0.707,0.707,0).
  if (r->cst_data[0].cst_attribute == 0) {
    cross(b, lu, nn);
    init_x_y_z(b, lu, nn, matrix);
  } else {
    double v[3];
    cross(b, lu, v);
    unit(v, 1e-10, v);
    // As b is perpendicular to lu, this product leads back to b, so the bisector itself is the
    // normal in this branch.
    cross(lu, v, nn);
    unit(nn, 1e-10, nn);
    init_x_y_z(lu, v, nn, matrix);
  }
  apply_flip(*r, nn);
  copy(m, d3(origin));
  copy(nn, d3(normal));
  return kSolved;
}

namespace {

// Tangent planes of a face and a plane (perpendicular or parallel).
int tangent_to_plane(Record* r, bool perpendicular, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  // Runs before any slot tag is read, because the face queries below take their tags from the
  // slots.
  CONSTR_MNGMT__resolve_face_collectors(r, err);
  if (*err != 0) return kSolved;
  // Slot 0 is taken as the tangent one whenever slot 1 is not, without a check of its own type.
  const int t = r->cst_data[1].cst_type == kTangent ? 1 : 0;
  const int o = 1 - t;
  FaceData ft, fo;
  int kt = 0, ko = 0;
  CONSTR_MNGMT__ask_face_data(r->cst_data[t].geom_tag, &kt, &ft, err);
  if (*err != 0) return kSolved;
  CONSTR_MNGMT__ask_face_data(r->cst_data[o].geom_tag, &ko, &fo, err);
  if (*err != 0) return kSolved;
  // Room for two solutions of three doubles each; the attribute of the tangent slot chooses
  // between offsets 0 and 3.
  double points[6], normals[6];
  if (perpendicular)
    get_tan_nor_planes(kt, ft.point, ft.direction, ft.radius, ft.radius2, ko, fo.point, fo.direction, fo.radius,
                       fo.radius2, points, normals, err);
  else
    get_tan_para_planes(kt, ft.point, ft.direction, ft.radius, ft.radius2, ko, fo.point, fo.direction, fo.radius,
                        fo.radius2, points, normals, err);
  if (*err != 0) return kSolved;
  const int a = r->cst_data[t].cst_attribute != 0 ? 1 : 0;
  double n[3];
  if (!unit(normals + 3 * a, 1e-6, n)) copy(normals + 3 * a, n);
  apply_flip(*r, n);
  if (trace_on("DATUM_ALTERNATE_SOLUTION")) {
    // Separate running numbers for the perpendicular and parallel traces. They are shared by all
    // calls and advance only while the trace is on.
    static int counter[2] = {1, 1};
    int& c = counter[perpendicular ? 0 : 1];
    ERROR_lprintf(perpendicular ? "DATUM_ALTERNATE_SOLUTION (CONSTR_MNGMT_solver_plane_perpendicular_tangent: perp%d): "
                                  "(Face%d)Att=%d\npt=(%f,%f,%f), dir=[%f, %f, %f)\nCST1: att1=%d, att2=%d;\tCST2: "
                                  "att1=%d, att2=%d\n"
                                : "DATUM_ALTERNATE_SOLUTION (CONSTR_MNGMT_solver_plane_parallel_tangent: par%d): "
                                  "(Face%d)Att=%d\npt=(%f,%f,%f), dir=[%f, %f, %f)\nCST1: att1=%d, att2=%d;\tCST2: "
                                  "att1=%d, att2=%d\n",
                  c++, t, r->cst_data[t].cst_attribute, points[3 * a], points[3 * a + 1], points[3 * a + 2], n[0],
                  n[1], n[2], r->cst_data[0].cst_attribute, r->cst_data[0].attr2, r->cst_data[1].cst_attribute,
                  r->cst_data[1].attr2);
  }
  init_z(n, matrix);
  copy(points + 3 * a, d3(origin));
  copy(n, d3(normal));
  return kSolved;
}

}  // namespace

// Takes the solution from get_tan_nor_planes.
int CONSTR_MNGMT_solver_plane_perpendicular_tangent(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  return tangent_to_plane(r, true, origin, normal, matrix, err);
}

// Takes the solution from get_tan_para_planes.
int CONSTR_MNGMT_solver_plane_parallel_tangent(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  return tangent_to_plane(r, false, origin, normal, matrix, err);
}

// The tangent plane of two revolved faces that the attributes of slots 0 and
// 1 select: its point and normal.
static void CONSTR_MNGMT__ask_tangent_tangent_solution(Record* r, double origin[3], double normal[3], int* err) {
  *err = 0;
  // One-based solution number from 1 to 4, with slot 0 weighing 2 and slot 1 weighing 1.
  // Attributes 1 and 0 in slots 0 and 1 give 3.
  int k = 1 + (r->cst_data[1].cst_attribute != 0 ? 1 : 0) + 2 * (r->cst_data[0].cst_attribute != 0 ? 1 : 0);
  CONSTR_MNGMT__resolve_face_collectors(r, err);
  if (*err != 0) return;
  FaceData f[2];
  int kind[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    CONSTR_MNGMT__ask_face_data(r->cst_data[i].geom_tag, &kind[i], &f[i], err);
    if (*err != 0) return;
  }
  // Two cones are refused before the tangent routine is called.
  if (kind[0] == kSurfCone && kind[1] == kSurfCone) {
    *err = kErrUnsolved;
    return;
  }
  // Packs a face into seven doubles: point at 0 to 2, direction at 3 to 5, radius at 6.
  auto block = [](const FaceData& d, double out[7]) {
    copy(d.point, out);
    copy(d.direction, out + 3);
    out[6] = d.radius;
  };
  double first[7], second[7];
  int code = 1;
  if (kind[1] == kSurfSphere || kind[0] == kSurfSphere) {
    // A sphere goes into the second block whichever slot holds it. If both faces are spheres, the
    // one in slot 1 does.
    const int s = kind[1] == kSurfSphere ? 1 : 0;
    block(f[1 - s], first);
    block(f[s], second);
    // For a sphere the radius follows directly after the centre, over the first direction
    // component. This layout goes together with code 2.
    second[3] = f[s].radius;
    code = 2;
  } else {
    block(f[0], first);
    block(f[1], second);
  }
  int n = 0, status = 0;
  double points[12], normals[12];
  v6049(first, code, second, &n, points, normals, &status);
  if (status == 3) {
    *err = kErrUnsolved;
    return;
  }
  if (status == 2) {
    *err = kErrNoTangent;
    return;
  }
  bool reverse = false;
  // Fewer solutions than the number asked for. With exactly three, k can only be 4 here, and from
  // version 2048 on that means the third solution with its normal reversed; otherwise it is an
  // index error.
  if (k > n) {
    if (r->wb_version >= 2048 && n == 3) {
      k = 3;
      reverse = true;
    } else {
      *err = kErrTanTanIndex;
      return;
    }
  }
  copy(points + 3 * (k - 1), origin);
  copy(normals + 3 * (k - 1), normal);
  if (reverse)
    for (int i = 0; i < 3; ++i) normal[i] = -normal[i];
}

int CONSTR_MNGMT_solver_plane_tangent_tangent(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  double p[3], n[3];
  CONSTR_MNGMT__ask_tangent_tangent_solution(r, p, n, err);
  if (*err != 0) return kSolved;
  unit(n, 1e-6, n);
  // This flip comes on top of a reversal the solution may already carry, so the two can cancel
  // out.
  apply_flip(*r, n);
  init_z(n, matrix);
  copy(p, d3(origin));
  copy(n, d3(normal));
  return kSolved;
}

// Gives the plane that contains the axis of one face and stands perpendicular to the other, planar
// face. The coincident slot supplies the axis.
int CONSTR_MNGMT__solve_axis_plane_normal(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  const int a = r->cst_data[1].cst_type == kCoincident ? 1 : 0;
  const int b = 1 - a;
  FaceData fa, fb;
  int ka = 0, kb = 0;
  CONSTR_MNGMT__ask_face_data(r->cst_data[a].geom_tag, &ka, &fa, err);
  if (*err != 0) return kSolved;
  CONSTR_MNGMT__ask_face_data(r->cst_data[b].geom_tag, &kb, &fb, err);
  if (*err != 0) return kSolved;
  if (kb != kSurfPlane) {
    *err = kErrNotPlanar;
    return kSolved;
  }
  if (ka != kSurfCylinder && ka != kSurfCone && ka != kSurfSphere && ka != kSurfTorus && ka != kSurfRevolved) {
    *err = kErrNotAxial;
    return kSolved;
  }
  double axis[3], nb[3], n[3];
  copy(fa.direction, axis);
  copy(fb.direction, nb);
  // With the axis along the plane's normal the cross product below would be zero, and no single
  // plane would be defined.
  if (are_parallel_normals(axis, nb)) {
    *err = kErrUnsolved;
    return kSolved;
  }
  // The result is perpendicular to both, so the plane contains the axis direction and the face
  // normal. A face normal (0,0,1) and an axis (1,0,0) give (0,1,0).
  cross(nb, axis, n);
  unit(n, 1e-6, n);
  apply_flip(*r, n);
  init_z(n, matrix);
  copy(fa.point, d3(origin));
  copy(n, d3(normal));
  return kSolved;
}

// Returns the root Y axis as the plane normal, with the root Z axis as Y of the new matrix.
int CONSTR_MNGMT__use_root_frame_y(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  copy(r->root_point, d3(origin));
  const Orientation root = Orientation::of(r->root_matrix);
  double n[3];
  copy(root.y(), n);
  // Index of the angle slot, or -1 if there is none; the test below keeps -1 from being used as an
  // index.
  const int angle = r->cst_data[0].cst_type == kAngle ? 0 : (r->cst_data[1].cst_type == kAngle ? 1 : -1);
  // This changes the record itself, so the attribute stays 1 after the call.
  if (angle >= 0 && r->cst_data[1 - angle].cst_type == kCoincident) r->cst_data[angle].cst_attribute = 1;
  apply_flip(*r, n);
  init_y_z(root.z(), n, matrix);
  copy(n, d3(normal));
  return kSolved;
}

int CONSTR_MNGMT__use_root_frame(Record* r, P3* origin, V3* normal, MTX3_s* matrix, int* err) {
  *err = 0;
  copy(r->root_point, d3(origin));
  Orientation m = Orientation::of(r->root_matrix);
  double n[3];
  copy(m.z(), n);
  if (r->flip) {
    for (double& c : n) c = -c;
    // Y and Z turn together while X stays, which keeps the frame right-handed: X cross -Y is -Z.
    for (double* axis : {m.y(), m.z()}) Vorn::Math::scale(axis, -1.0, axis);
  }
  m.store(matrix->m);
  copy(n, d3(normal));
  return kSolved;
}

// Rebuilds the root matrix for an angle about a linear object: Z is the normal of the reference
// face or plane, and Y is perpendicular to both it and the record's direction. The direction must
// be filled in beforehand.
void CONSTR_MNGMT__set_linear_angle_frame(Record* r, int* err) {
  *err = 0;
  const int k0 = r->cst_data[0].cst_type;
  // The reference is in slot 1 when slot 0 is tangent or coincident, and in slot 0 otherwise.
  const int f = k0 == kTangent || k0 == kCoincident ? 1 : 0;
  const tag_t tag = r->cst_data[f].geom_tag;
  double p[3], n[3];
  if (CONSTR_MNGMT__is_face_like(tag)) {
    int kind = 0;
    FaceData data;
    CONSTR_MNGMT__ask_face_data(tag, &kind, &data, err);
    const Slot &s0 = r->cst_data[0], &s1 = r->cst_data[1];
    if (kind == kSurfCylinder && s0.attr2 == 1 && s0.geom_type == kFace && s1.geom_type == kLinear &&
        is_face_reference(s0.geom_tag) && is_edge_reference(s1.geom_tag)) {
      // About an edge of the cylinder: the frame of the face beyond the edge.
      int face = 0, target = 0, body = 0, edge = 0;
      FREF_ask_face_on_top_target(Vorn::OM::TagAs<Vorn::FACE_REFERENCE>(s0.geom_tag), &face,
                                  &target);
      if (face == 0) {
        *err = kErrMissingParent;
        return;
      }
      // The edge is looked up in the body that owns the face, so that both belong to the same body
      // when the adjacent face is asked for.
      VX_FACE_ask_body(face, &body);
      EREF_ask_edge_of_eref_1(Vorn::OM::TagAs<Vorn::EDGE_REFERENCE>(s1.geom_tag), 1, body, &edge);
      if (edge == 0) {
        *err = kErrNoObject;
        return;
      }
      *err = CONSTR_MNGMT__ask_adjacent_face_direction(face, edge, p, n);
      if (*err != 0) return;
    } else {
      if (*err != 0) return;
      if (kind != kSurfPlane) {
        *err = kErrNotPlanar;
        return;
      }
      CONSTR_MNGMT__ask_point_and_axis(data, p, n);
    }
  } else {
    double m[9];
    CONSTR_MNGMT__ask_plane_object_data(tag, p, n, m, err);
    if (*err != 0) return;
  }
  unit(n, 1e-10, n);
  double d[3];
  copy(r->direction, d);
  // Parallel vectors have a zero cross product and would leave Y undefined.
  if (VEC3_is_parallel(d, n, 1e-7)) {
    *err = kErrUnsolved;
    return;
  }
  double y[3];
  cross(n, d, y);
  MTX3_s m;
  CONSTR_MNGMT__init_matrix_y_z(y, n, &m);
  std::memcpy(r->root_matrix, m.m, sizeof m.m);
  // The matrix is already stored at this point, so a direction that is not perpendicular to n
  // reports an error but still leaves the new frame in the record.
  if (std::fabs(dot(n, d)) > 1e-6) *err = kErrNoTangent;
}

// Builds a frame on the axis of a revolved face, with Y along the axis and Z as the returned
// normal, perpendicular to it.
void CONSTR_MNGMT__ask_revolved_face_frame(tag_t face, double origin[3], double normal[3], double matrix[9], int* err) {
  int kind = 0;
  FaceData data;
  CONSTR_MNGMT__ask_face_data(face, &kind, &data, err);
  if (*err != 0) return;
  copy(data.point, origin);
  // The reference direction normal to the axis: X turned with Z onto the axis.
  const double z[3] = {0, 0, 1};
  double rr[3] = {1, 0, 0};
  Vorn::Math::RowMotion motion;
  // If no motion is found, rr simply stays (1,0,0).
  if (get_raxs_daxs_motion(data.point, z, data.point, data.direction, motion.m) == 0) motion.apply_vector(rr, rr);
  unit(rr, 1e-10, rr);
  copy(rr, normal);
  Orientation frame;
  // Axis cross rr gives a right-handed frame. An axis of (0,0,1) with rr = (1,0,0) gives X =
  // (0,1,0).
  cross(data.direction, rr, frame.x());
  unit(frame.x(), 1e-10, frame.x());
  copy(data.direction, frame.y());
  copy(rr, frame.z());
  frame.store(matrix);
}

}  // namespace constr_solver

using namespace constr_solver;

extern "C" {

// Accepts parallel faces only; crossing ones end in kErrNotParallelPlanes.
int CONSTR_MNGMT_solver_plane_pln_center(CONSTR_MNGMT_data_t* data, Vorn::Math::Point3* origin,
                                         Vorn::Math::Vector3* normal, MTX3_s* matrix, int* err) {
  return CONSTR_MNGMT__solve_center_plane(data, false, origin, normal, matrix, err);
}

// Also accepts crossing faces, for which it returns a bisecting plane.
int CONSTR_MNGMT_solver_plane_pln_center_general(CONSTR_MNGMT_data_t* data, Vorn::Math::Point3* origin,
                                                 Vorn::Math::Vector3* normal, MTX3_s* matrix, int* err) {
  return CONSTR_MNGMT__solve_center_plane(data, true, origin, normal, matrix, err);
}

}  // extern "C"
