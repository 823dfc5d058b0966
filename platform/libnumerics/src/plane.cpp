/*
 * Compares planes, intersects lines with them, and derives frames or normals from points. A plane
 * is six doubles, a point followed by a normal that need not be unit length. Degenerate input is
 * reported through codes whose meaning varies: success is 2 or 3 in h635, but 1 in v6043 and
 * PLN3_fit_points.
 */
#include "numerics/plane.h"

#include <cmath>

#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "numerics/vec3.h"
#include "point_spread.h"

using namespace Vorn::Math;
using numerics_detail::point_spread;

extern "C" {

// Points are checked both ways because slightly tilted normals can give different distances.
bool PLN3_is_equal(const double plane1[6], const double plane2[6], double dist_tol, double ang_tol) {
  if (!VEC3_is_parallel(plane1 + 3, plane2 + 3, ang_tol)) return false;
  return PLN3_is_point_on_plane(plane1, plane2, dist_tol) && PLN3_is_point_on_plane(plane2, plane1, dist_tol);
}

// Normalising makes tol a true distance; a zero normal yields false.
bool PLN3_is_point_on_plane(const double plane[6], const double point[3], double tol) {
  double n[3];
  if (!unit(plane + 3, 0.0, n)) return false;
  double w[3];
  difference(point, plane, w);
  return std::fabs(dot(w, n)) <= tol;
}

void h635(const double point[3], const double dir[3], const double origin[3], const double normal[3], int* answer,
          double out[3]) {
  double n[3];
  const double len = length(dir);
  if (!unit(normal, 0.0, n) || !std::isfinite(n[0] + n[1] + n[2]) || !(len > 0.0) || !std::isfinite(len)) {
    *answer = 0;
    return;
  }
  double w[3];
  difference(point, origin, w);
  const double h = dot(w, n);  // signed height of the point above the plane
  const double dn = dot(dir, n);
  // |dn| / len is the sine of the angle between line and plane, so the length of dir does not
  // matter.
  if (std::fabs(dn) <= 1e-12 * len) {
    if (std::fabs(h) <= EQ_ask_length_tolerance()) {
      copy(point, out);
      *answer = 3;
    } else {
      *answer = 1;
    }
    return;
  }
  // Moving by s along dir changes the height by s dn. With h = 4 and dn = -2 the factor is 2,
  // which brings the height to 0.
  add_scaled(point, -h / dn, dir, out);
  *answer = 2;
}

void v6043(const double first[3], const double second[3], const double third[3], double frame[9],
           double origin[3], int* status) {
  double u[3], v[3];
  difference(second, first, u);
  difference(third, first, v);
  const double uu = dot(u, u), vv = dot(v, v);
  double c[3];
  cross(u, v, c);
  // Rejects coincident points (squared lengths, so 1e-10 apart) and collinear ones; frame and
  // origin stay unwritten.
  if (uu <= 1e-20 || vv <= 1e-20 || !(length(c) > 1e-10 * std::sqrt(uu * vv))) {
    *status = 2;
    return;
  }
  Orientation f{};  // both unitisations succeed: u and c were checked above
  unit(u, 0.0, f.x());
  unit(c, 0.0, f.z());
  cross(f.z(), f.x(), f.y());
  // Taken before frame is written, so overlap with first does no harm.
  const double o[3] = {first[0], first[1], first[2]};
  f.store(frame);
  copy(o, origin);
  *status = 1;
}

// Returns 1 for a plane, 0 when points stray beyond tol, and 2 when there are none or they fit a
// line; normal is written only for 1.
int PLN3_fit_points(int n, const double* points, double tol, double normal[3]) {
  if (n <= 0 || points == nullptr) return 2;
  auto at = [&](int i) { return points + 3 * i; };
  double c[3], spread[3], axes[3][3];
  point_spread(points, n, c, spread, axes);
  // Distances from the least-squares line (centroid, axes[0]) and plane
  // (centroid, normal axes[2]).
  double off_line = 0, off_plane = 0;
  for (int i = 0; i < n; ++i) {
    double w[3], across[3];
    difference(at(i), c, w);
    add_scaled(w, -dot(w, axes[0]), axes[0], across);
    off_line = std::fmax(off_line, length(across));
    off_plane = std::fmax(off_plane, std::fabs(dot(w, axes[2])));
  }
  // The line test comes first because collinear points also pass the plane test, yet fix no
  // normal.
  if (!(off_line > tol)) return 2;
  if (!(off_plane <= tol)) return 0;
  // The sense: that of (farthest - first) x (off-line - first), the farthest
  // point from the first and the point farthest from their line.
  double w[3], d[3] = {0, 0, 0}, far_d = 0;
  for (int i = 1; i < n; ++i) {
    difference(at(i), points, w);
    if (length(w) > far_d) far_d = length(w), copy(w, d);
  }
  double m[3] = {0, 0, 0}, off = 0;
  // With d fixed, |d x w| grows with the distance from the line, so the largest product marks the
  // farthest point.
  for (int i = 1; i < n; ++i) {
    double x[3];
    difference(at(i), points, w);
    cross(d, w, x);
    if (length(x) > off) off = length(x), copy(x, m);
  }
  double nrm[3];
  copy(axes[2], nrm);
  // For (0,0,0), (2,0,0), (0,1,0), d is (2,0,0) and m is (0,0,2), so the normal is turned to +z.
  if (dot(nrm, m) < 0) scale(nrm, -1.0, nrm);
  copy(nrm, normal);
  return 1;
}

}  // extern "C"
