// Datum planes against planar faces and tangent to axial faces.

#include "datums/datum_face_planes.h"

#include <cmath>

#include "datums/calc/datum_edge_data.h"
#include "datums/datum_errors.h"
#include "datums/calc/datum_plane_face_support.h"
#include "datums/datum_vectors.h"
#include "numerics/layouts.h"
#include "numerics/mtx3.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"

namespace {


using Vorn::Math::copy;
using Vorn::Math::cross;
using Vorn::Math::dot;
using datum_tolerance::unit_tol;

// Line point and direction, or centre and unit normal of a curve edge.
// Returns 1 for a line, 2 for a curve, 0 for an unsupported edge.
int edge_shape(int curve_class, tag_t edge, const double A[3], const double B[3], const double C[3],
               double point[3], double vector[3]) {
  if (datum_edges::is_straight_freeform(curve_class, edge)) {
    // The free-form data hold the point in B and the direction in C, where a line has its point in
    // A. This branch has to come before the switch, whose default refuses both free-form classes.
    copy(B, point);
    copy(C, vector);
    return 1;
  }
  switch (curve_class) {
    case VX_CLASS_line:
      copy(A, point);
      copy(C, vector);
      return 1;
    case VX_CLASS_circle:
      copy(A, point);
      VEC3_unitize(B, unit_tol, nullptr, vector);
      return 2;
    case VX_CLASS_ellipse: {
      double n[3];
      // B and C are the two directions of the ellipse in its plane, so their cross product is
      // normal to that plane. A circle brings its normal in B directly.
      cross(B, C, n);
      copy(A, point);
      VEC3_unitize(n, unit_tol, nullptr, vector);
      return 2;
    }
    default:
      return 0;
  }
}

// Builds the plane through an edge, normal or parallel to a planar face. A line leaves the plane
// free to turn about it, so the face settles the normal; a circle or an ellipse already defines
// its own plane, and the face is only checked against it. On a refusal origin and normal stay
// unwritten.
void edge_face_plane(bool normal_to_face, int curve_class, tag_t edge, const double A[3], const double B[3],
                     const double C[3], int face_class, const double face_normal[3], double origin[3],
                     double normal[3], int* failure) {
  *failure = 0;
  double point[3], vec[3];
  const int shape = edge_shape(curve_class, edge, A, B, C, point, vec);
  if (shape == 0) {
    *failure = DATUM_ERR_bad_curve_class;
    return;
  }
  if (face_class != VX_CLASS_plane) {
    *failure = DATUM_ERR_face_not_planar;
    return;
  }
  double n[3] = {face_normal[0], face_normal[1], face_normal[2]};
  if (shape == 1) {
    // When the line runs along the face normal, every plane through it is normal to the face and
    // the cross product below would vanish. In the parallel case the line must be perpendicular to
    // the face normal, or no parallel plane contains it.
    if (normal_to_face ? are_parallel_normals(n, vec) : !are_perpendicular_normals(n, vec)) {
      *failure = DATUM_ERR_bad_relation;
      return;
    }
    copy(point, origin);
    // The line's direction keeps its length, so the cross product need not be a unit vector: n
    // (0,0,1) with a chord (2,0,0) gives (0,2,0).
    if (normal_to_face)
      cross(n, vec, normal);
    else
      copy(n, normal);
    return;
  }
  // Here vec is the normal of the curve's plane, so the tests swap against the line case: planes
  // are normal to each other when their normals are perpendicular, and parallel when their normals
  // are parallel.
  if (normal_to_face ? !are_perpendicular_normals(n, vec) : !are_parallel_normals(n, vec)) {
    *failure = normal_to_face ? DATUM_ERR_curve_not_normal : DATUM_ERR_curve_not_parallel;
    return;
  }
  copy(point, origin);
  copy(vec, normal);
}

}  // namespace

void check_axi_nor_dplane_validity(const double axis_point[3], const double axis_direction[3], int face_class,
                                   const double face_normal[3], double origin[3], double normal[3], int* failure) {
  if (face_class != VX_CLASS_plane) {
    *failure = DATUM_ERR_face_not_planar;
    return;
  }
  double d[3] = {axis_direction[0], axis_direction[1], axis_direction[2]};
  double n[3] = {face_normal[0], face_normal[1], face_normal[2]};
  // An axis along the face normal leaves the turn of the plane about the axis open, and the cross
  // product below would be zero.
  if (are_parallel_normals(n, d)) {
    *failure = DATUM_ERR_bad_relation;
    return;
  }
  copy(axis_point, origin);
  cross(n, d, normal);
}

void check_axi_par_dplane_validity(const double axis_point[3], const double axis_direction[3], int face_class,
                                   const double face_normal[3], double origin[3], double normal[3], int* failure) {
  if (face_class != VX_CLASS_plane) {
    *failure = DATUM_ERR_face_not_planar;
    return;
  }
  double d[3] = {axis_direction[0], axis_direction[1], axis_direction[2]};
  double n[3] = {face_normal[0], face_normal[1], face_normal[2]};
  // The axis has to run along the face; otherwise the plane built from the face normal would be
  // pierced by the axis instead of containing it.
  if (!are_perpendicular_normals(n, d)) {
    *failure = DATUM_ERR_bad_relation;
    return;
  }
  copy(axis_point, origin);
  copy(n, normal);
}

void check_edg_nor_dplane_validity(int curve_class, tag_t edge, const double A[3], const double B[3],
                                   const double C[3], int face_class, const double /*face_point*/[3],
                                   const double face_normal[3], double origin[3], double normal[3], int* failure) {
  edge_face_plane(true, curve_class, edge, A, B, C, face_class, face_normal, origin, normal, failure);
}

void check_edg_par_dplane_validity(int curve_class, tag_t edge, const double A[3], const double B[3],
                                   const double C[3], int face_class, const double /*face_point*/[3],
                                   const double face_normal[3], double origin[3], double normal[3], int* failure) {
  edge_face_plane(false, curve_class, edge, A, B, C, face_class, face_normal, origin, normal, failure);
}

// Gives the two planes parallel to a planar face that touch a cylinder, sphere or torus on
// opposite sides. Both are offset from point1 by the same vector with opposite signs; elements 0
// to 2 of points and normals hold the first candidate, 3 to 5 the second.
void get_tan_para_planes(int class1, const double point1[3], const double axis1[3], double value1, double value2,
                         int class2, const double /*point2*/[3], const double normal2[3], double, double,
                         double points[6], double normals[6], int* failure) {
  *failure = 0;
  if (class1 != VX_CLASS_cyl && class1 != VX_CLASS_sphere && class1 != VX_CLASS_torus) {
    *failure = DATUM_ERR_bad_tangent_face;
    return;
  }
  if (class2 != VX_CLASS_plane) {
    *failure = DATUM_ERR_para_face_not_planar;
    return;
  }
  double a[3], n[3];
  VEC3_unitize(axis1, unit_tol, nullptr, a);
  VEC3_unitize(normal2, unit_tol, nullptr, n);
  // A plane touches a cylinder only if its normal is perpendicular to the axis. A sphere is
  // touched from every direction, and the torus is sorted by the angle of its axis below.
  if (class1 == VX_CLASS_cyl && !are_perpendicular_normals(a, n)) {
    *failure = DATUM_ERR_bad_relation;
    return;
  }
  const double* p = point1;
  const double r = value1, s = value2;
  double off1[3], off2[3];
  if (class1 == VX_CLASS_torus) {
    const double w = dot(a, n);
    if (std::fabs(w - 1.0) <= unit_tol) {
      // With the axis along the face normal the plane rests on the torus along a full circle, so
      // the ring radius r drops out and the tube radius s alone is the offset.
      for (int i = 0; i < 3; ++i) off1[i] = s * a[i];
    } else if (std::fabs(w + 1.0) <= unit_tol) {
      // Axis opposite to the normal: the projection of the normal onto the
      // torus' plane vanishes, so no candidate is defined.
      *failure = DATUM_ERR_torus_against_normal;
      return;
    } else if (std::fabs(w) > unit_tol) {
      double e[3];
      // The touching point lies r out along the normal's projection onto the ring plane, then s
      // along the normal itself. With r 10, s 2, a (0,0,1) and n (0.6,0,0.8), w is 0.8, e is
      // (1,0,0) and the offset is (11.2,0,1.6).
      const double t[3] = {n[0] - w * a[0], n[1] - w * a[1], n[2] - w * a[2]};
      VEC3_unitize(t, unit_tol, nullptr, e);
      for (int i = 0; i < 3; ++i) off1[i] = r * e[i] + s * n[i];
    } else {
      for (int i = 0; i < 3; ++i) off1[i] = (r + s) * n[i];
    }
  } else {
    for (int i = 0; i < 3; ++i) off1[i] = r * n[i];
  }
  for (int i = 0; i < 3; ++i) off2[i] = -off1[i];
  for (int i = 0; i < 3; ++i) {
    points[i] = p[i] + off1[i];
    points[3 + i] = p[i] + off2[i];
    normals[i] = n[i];
    normals[3 + i] = -n[i];
  }
}

void get_tan_nor_planes(int class1, const double point1[3], const double axis1[3], double value1, double value2,
                        int class2, const double /*point2*/[3], const double normal2[3], double, double,
                        double points[6], double normals[6], int* failure) {
  *failure = 0;
  if (class1 != VX_CLASS_cyl && class1 != VX_CLASS_cone && class1 != VX_CLASS_torus) {
    *failure = DATUM_ERR_bad_tangent_face;
    return;
  }
  if (class2 != VX_CLASS_plane) {
    *failure = DATUM_ERR_nor_face_not_planar;
    return;
  }
  double a[3], n[3];
  VEC3_unitize(axis1, unit_tol, nullptr, a);
  VEC3_unitize(normal2, unit_tol, nullptr, n);
  bool oblique = false;
  {
    double ta[3] = {a[0], a[1], a[2]}, tn[3] = {n[0], n[1], n[2]};
    if (!are_perpendicular_normals(ta, tn)) {
      if (class1 != VX_CLASS_cyl || are_parallel_normals(ta, tn)) {
        *failure = DATUM_ERR_bad_relation;
        return;
      }
      // A cylinder may stand oblique to the face, because a direction perpendicular to both its
      // axis and the face normal exists as long as the two are not parallel.
      oblique = true;
    }
  }
  double c1[3], c2[3];
  cross(a, n, c1);
  cross(n, a, c2);
  // The cross product of two unit vectors has the sine of their angle as its length. Left as it
  // is, an angle of 30 degrees would halve the radius offset below.
  if (oblique) {
    VEC3_unitize(c1, unit_tol, nullptr, c1);
    VEC3_unitize(c2, unit_tol, nullptr, c2);
  }
  const double r = class1 == VX_CLASS_torus ? value1 + value2 : value1;
  for (int i = 0; i < 3; ++i) {
    points[i] = point1[i] + r * c1[i];
    points[3 + i] = point1[i] + r * c2[i];
  }
  if (class1 == VX_CLASS_cone) {
    // The generators of the cone lean by its half-angle: turn the normals about n.
    double m[9];
    // The two side directions are opposite, so they need opposite angles to tilt towards the same
    // end of the axis; equal angles would tilt them to different ends.
    MTX3_rot_about_axis(value2, n, m);
    h100(c1, m, normals);
    MTX3_rot_about_axis(-value2, n, m);
    h100(c2, m, normals + 3);
  } else {
    copy(c1, normals);
    copy(c2, normals + 3);
  }
}

extern "C" {

// Types 1 to 3 take the tangent, normal or binormal as plane normal, and 4 to 6 the same vectors
// reversed. The reversed types also swap x and y, which keeps the matrix right-handed for a
// right-handed input frame: type 1 has n x b = t, type 4 has b x n = -t. An unknown type returns
// before anything is written.
int DATUM_frenet_plane_orientation(int frenet_type, const double tangent[3], const double normal_in[3],
                                   const double binormal[3], double normal[3], double matrix[9]) {
  const double* t = tangent;
  const double* n = normal_in;
  const double* b = binormal;
  const double *x, *y, *z;
  double sign = 1.0;
  switch (frenet_type) {
    case 1: z = t, x = n, y = b; break;
    case 2: z = n, x = b, y = t; break;
    case 3: z = b, x = t, y = n; break;
    case 4: z = t, x = b, y = n, sign = -1.0; break;
    case 5: z = n, x = t, y = b, sign = -1.0; break;
    case 6: z = b, x = n, y = t, sign = -1.0; break;
    default: return DATUM_ERR_bad_frenet_type;
  }
  for (int i = 0; i < 3; ++i) normal[i] = sign * z[i];
  Vorn::Math::Orientation frame;
  copy(x, frame.x());
  copy(y, frame.y());
  copy(normal, frame.z());
  frame.store(matrix);
  return 0;
}

int DATUM_frenet_axis_direction(int frenet_type, const double tangent[3], const double normal_in[3],
                                const double binormal[3], double direction[3]) {
  if (frenet_type < 1 || frenet_type > 6) return DATUM_ERR_undefinable;
  const double* v[3] = {tangent, normal_in, binormal};
  const double sign = frenet_type > 3 ? -1.0 : 1.0;
  // Type 5 gives index (5 - 1) % 3 = 1, the normal, and is above 3, so the result is the reversed
  // normal.
  const double* src = v[(frenet_type - 1) % 3];
  for (int i = 0; i < 3; ++i) direction[i] = sign * src[i];
  return 0;
}

}  // extern "C"
