// Face-plane checks on feature references.

#include "datum_ref_planes.h"

#include "datum_face_planes.h"
#include "featurebase/ref_data.h"
#include "numerics/scale.h"

namespace {

// Runs the face-plane checks and tangent-plane solvers on feature references. The exported
// functions go through three drivers, which read both references, bring positions into part units
// and call the overload of the same name that takes plain geometry. The first reading error goes
// to failure and ends the call before the check runs, leaving the output points and normals
// untouched.
struct Face {
  double point[3], direction[3], r1, r2;
  int kind;
};

struct Edge {
  double A[3], B[3], C[3], r1, r2;
  int kind, edge;
};

// Read from pxsfac at every use and not cached, so a changed factor takes effect with the next
// reference read.
double part_factor() { return pxsfac[1]; }

void scale(double v[3]) {
  for (int i = 0; i < 3; ++i) v[i] *= part_factor();
}

// Face data with the point in part units; radii stay as read.
int read_face(Vorn::FACE_REFERENCE* ref, Face& f) {
  int error = 0, face = 0;
  get_face_ref_data(ref, &face, f.point, f.direction, &f.r1, &f.r2, &f.kind, &error);
  if (error) return error;
  scale(f.point);
  return 0;
}

// Edge data with its points in part units: both points and the difference of
// a line, the centre of a circle or an ellipse.
int read_edge(Vorn::EDGE_REFERENCE* ref, Edge& e) {
  int error = 0;
  e.edge = 0;
  get_edge_ref_data(ref, &e.edge, &e.kind, e.A, e.B, e.C, &e.r1, &e.r2, &error);
  if (error) return error;
  scale(e.A);
  // For kinds 3002 and 3003 A is the one position, and B and C go on as read. For other kinds C is
  // the difference of two points and must take the same factor to stay consistent: with a factor
  // of 10, values 1, 3 and 2 become 10, 30 and 20.
  if (e.kind != 3002 && e.kind != 3003) {
    scale(e.B);
    scale(e.C);
  }
  return 0;
}

using AxisCheck = void (*)(const double*, const double*, int, const double*, double*, double*, int*);
using EdgeCheck = void (*)(int, tag_t, const double*, const double*, const double*, int, const double*,
                           const double*, double*, double*, int*);
using TangentSolver = void (*)(int, const double*, const double*, double, double, int, const double*,
                               const double*, double, double, double*, double*, int*);

void axis_face(AxisCheck check, Vorn::EDGE_REFERENCE** axis, Vorn::FACE_REFERENCE** face, double origin[3],
               double normal[3], int* failure) {
  *failure = 0;
  Edge e;
  Face f;
  if ((*failure = read_edge(axis ? *axis : nullptr, e)) != 0) return;
  if ((*failure = read_face(face ? *face : nullptr, f)) != 0) return;
  // The face contributes its kind and direction but not its point, so the check has nothing but
  // the axis to position the plane by. C is a scaled difference of points and in general not a
  // unit vector.
  check(e.A, e.C, f.kind, f.direction, origin, normal, failure);
}

void edge_face(EdgeCheck check, Vorn::EDGE_REFERENCE** edge, Vorn::FACE_REFERENCE** face, double origin[3],
               double normal[3], int* failure) {
  *failure = 0;
  Edge e;
  Face f;
  if ((*failure = read_edge(edge ? *edge : nullptr, e)) != 0) return;
  if ((*failure = read_face(face ? *face : nullptr, f)) != 0) return;
  check(e.kind, static_cast<tag_t>(e.edge), e.A, e.B, e.C, f.kind, f.point, f.direction, origin, normal, failure);
}

// Points and normals have room for two candidate planes, three doubles each.
void tangent(TangentSolver solve, Vorn::FACE_REFERENCE* tangent_face, Vorn::FACE_REFERENCE* plane_face,
             double points[6], double normals[6], int* failure) {
  *failure = 0;
  Face t, p;
  if ((*failure = read_face(tangent_face, t)) != 0) return;
  if ((*failure = read_face(plane_face, p)) != 0) return;
  // Radii to part units; a cone's second value is its half-angle.
  t.r1 *= part_factor();
  // Only a torus has a second length here. Scaling a cone's half-angle of 0.5 by 1000 would turn
  // it into 500.
  if (t.kind == 4005) t.r2 *= part_factor();
  solve(t.kind, t.point, t.direction, t.r1, t.r2, p.kind, p.point, p.direction, p.r1, p.r2, points, normals,
        failure);
}

}  // namespace

void check_axi_nor_dplane_validity(Vorn::EDGE_REFERENCE** axis, Vorn::FACE_REFERENCE** face, double origin[3],
                                   double normal[3], int* failure) {
  // The name given as an argument resolves to the overload that matches AxisCheck, so this is no
  // recursion. Changing that signature means changing the alias with it.
  axis_face(check_axi_nor_dplane_validity, axis, face, origin, normal, failure);
}

void check_axi_par_dplane_validity(Vorn::EDGE_REFERENCE** axis, Vorn::FACE_REFERENCE** face, double origin[3],
                                   double normal[3], int* failure) {
  axis_face(check_axi_par_dplane_validity, axis, face, origin, normal, failure);
}

void check_edg_nor_dplane_validity(Vorn::EDGE_REFERENCE** edge, Vorn::FACE_REFERENCE** face, double origin[3],
                                   double normal[3], int* failure) {
  edge_face(check_edg_nor_dplane_validity, edge, face, origin, normal, failure);
}

void check_edg_par_dplane_validity(Vorn::EDGE_REFERENCE** edge, Vorn::FACE_REFERENCE** face, double origin[3],
                                   double normal[3], int* failure) {
  edge_face(check_edg_par_dplane_validity, edge, face, origin, normal, failure);
}

void get_tan_para_planes(Vorn::FACE_REFERENCE* tangent_face, Vorn::FACE_REFERENCE* plane_face, double points[6],
                         double normals[6], int* failure) {
  // TangentSolver picks the plain-geometry overload in the same way.
  tangent(get_tan_para_planes, tangent_face, plane_face, points, normals, failure);
}

void get_tan_nor_planes(Vorn::FACE_REFERENCE* tangent_face, Vorn::FACE_REFERENCE* plane_face, double points[6],
                        double normals[6], int* failure) {
  tangent(get_tan_nor_planes, tangent_face, plane_face, points, normals, failure);
}
