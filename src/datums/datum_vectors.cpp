// Vector helpers of the datum calculations and the line where two planes meet.

#include "datum_vectors.h"

#include <cmath>

#include "numerics/vec.h"

namespace {

// Tests points and normals for collinear, parallel and perpendicular cases, projects points and
// vectors, and finds the line where two planes meet. Directions are compared through the dot
// product of their unit vectors, so opposite ones count as parallel. The intersection relies on
// the parallel test to keep its determinant away from zero.
constexpr double unit_tol = 1e-10;
// Applied to a cosine, not an angle. Normals pass as parallel up to about 4.5e-4 radians apart,
// but as perpendicular only within about 1e-7 radians of a right angle.
constexpr double angle_tol = 1e-7;
constexpr double coincident_sq = 1e-20;

constexpr int err_not_planar = 670292;
constexpr int err_parallel_planes = 670294;
constexpr int kind_plane = 4001;

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross(const double a[3], const double b[3], double out[3]) {
  // Temporaries let out be the same array as a or b.
  const double x = a[1] * b[2] - a[2] * b[1];
  const double y = a[2] * b[0] - a[0] * b[2];
  const double z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

double dist_sq(const double a[3], const double b[3]) {
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  return dot(d, d);
}

// |a.b| after unitising both in place.
double abs_unit_dot(double a[3], double b[3]) {
  VEC3_unitize(a, unit_tol, nullptr, a);
  VEC3_unitize(b, unit_tol, nullptr, b);
  return std::fabs(dot(a, b));
}

}  // namespace

extern "C" {

int are_three_points_collinear(const double p0[3], const double p1[3], const double p2[3]) {
  // A second or third point on top of p0 has no direction to compare. When p1 and p2 coincide, the
  // direction test below catches it, as both unit vectors are equal.
  if (dist_sq(p0, p1) <= coincident_sq || dist_sq(p0, p2) <= coincident_sq) return 1;
  const double a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  const double b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
  double ua[3], ub[3];
  VEC3_unitize(a, unit_tol, nullptr, ua);
  VEC3_unitize(b, unit_tol, nullptr, ub);
  return std::fabs(std::fabs(dot(ua, ub)) - 1.0) <= unit_tol ? 1 : 0;
}

int ask_normal_of_three_points(const double p0[3], const double p1[3], const double p2[3], double normal[3]) {
  const double a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  const double b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
  double ua[3], ub[3], c[3];
  // Unitising the sides first makes the final tolerance judge the angle and not the size:
  // perpendicular sides of 1e-6 would otherwise give a cross product of 1e-12 and count as
  // degenerate.
  VEC3_unitize(a, unit_tol, nullptr, ua);
  VEC3_unitize(b, unit_tol, nullptr, ub);
  cross(ua, ub, c);
  return VEC3_unitize(c, unit_tol, nullptr, normal);
}

void project_point_on_line(const double base[3], const double unit_direction[3], const double point[3],
                           double out[3]) {
  const double v[3] = {point[0] - base[0], point[1] - base[1], point[2] - base[2]};
  // Needs a unit direction; one of length 2 would move the foot point four times too far.
  const double t = dot(v, unit_direction);
  for (int i = 0; i < 3; ++i) out[i] = base[i] + t * unit_direction[i];
}

void project_vector_onto_plane(const double v[3], const double n[3], double out[3]) {
  const double t = dot(n, v);
  for (int i = 0; i < 3; ++i) out[i] = v[i] - t * n[i];
}

// Both arguments come back unitised, so callers that still need the original lengths must pass
// copies.
int are_parallel_normals(double a[3], double b[3]) { return std::fabs(abs_unit_dot(a, b) - 1.0) <= angle_tol ? 1 : 0; }

int are_perpendicular_normals(double a[3], double b[3]) { return abs_unit_dot(a, b) <= angle_tol ? 1 : 0; }

}  // extern "C"

void calculate_int_2pl_data(tag_t, int first_kind, tag_t, int second_kind, const double first_point[3],
                            const double second_point[3], const double first_normal[3],
                            const double second_normal[3], double start[3], double end[3], double direction[3],
                            int version, int* error) {
  *error = 0;
  if (first_kind != kind_plane || second_kind != kind_plane) {
    // Curved faces need a face-surface intersection, which the kernel does not offer.
    *error = err_not_planar;
    return;
  }
  double un[3] = {first_normal[0], first_normal[1], first_normal[2]};
  double um[3] = {second_normal[0], second_normal[1], second_normal[2]};
  if (are_parallel_normals(un, um)) {
    *error = err_parallel_planes;
    return;
  }
  double nm[3], d[3];
  cross(first_normal, second_normal, nm);
  VEC3_unitize(nm, unit_tol, nullptr, d);

  // A third plane through the origin, normal to a coordinate axis the line crosses.
  double axis[3] = {0.0, 0.0, 0.0};
  if (version >= 16) {
    // The largest component keeps the determinant well away from zero. Ties within the tolerance
    // go to X, then Y, so rounding doesn't switch the axis.
    const double ax = std::fabs(d[0]), ay = std::fabs(d[1]), az = std::fabs(d[2]);
    if (ax > ay - unit_tol && ax > az - unit_tol)
      axis[0] = 1.0;
    else if (ay > ax - unit_tol && ay > az - unit_tol)
      axis[1] = 1.0;
    else
      axis[2] = 1.0;
  } else {
    // Below version 16 Z is taken unless the line is perpendicular to it. For d = (0.8, 0, 0.6)
    // this picks Z where the newer rule picks X, giving another start on the same line.
    double dz[3] = {d[0], d[1], d[2]}, z[3] = {0.0, 0.0, 1.0};
    double dx[3] = {d[0], d[1], d[2]}, x[3] = {1.0, 0.0, 0.0};
    if (!are_perpendicular_normals(dz, z))
      axis[2] = 1.0;
    else if (!are_perpendicular_normals(dx, x))
      axis[0] = 1.0;
    else
      axis[1] = 1.0;
  }

  // Cramer's rule on N.x = N.P, M.x = M.Q, A.x = 0.
  const double* n = first_normal;
  const double* m = second_normal;
  const double dn = dot(n, first_point), dm = dot(m, second_point);
  double ma[3], an[3];
  cross(m, axis, ma);
  cross(axis, n, an);
  // Uses the raw cross product nm, not the unit d, because the numerators carry the same scale.
  // For planes z = 2 and y = 3 with normals (0,0,1) and (0,1,0), det is -1 and start is (0, 3, 2).
  const double det = dot(axis, nm);
  for (int i = 0; i < 3; ++i) {
    start[i] = (dn * ma[i] + dm * an[i]) / det;
    end[i] = start[i] + d[i];
  }
  const double se[3] = {end[0] - start[0], end[1] - start[1], end[2] - start[2]};
  VEC3_unitize(se, unit_tol, nullptr, direction);
}
