/*
 * Answers geometric questions about plain arrays of doubles: unit vectors, parallel and
 * perpendicular tests, angles, distances, the foot of a point on a line and collinearity. No
 * function keeps state, and tolerances come from the caller except in h805, which asks the scale
 * settings. Zero-length vectors get a defined answer instead of a division by zero, but that
 * answer differs from function to function, so callers must know which one they get.
 */
#include "numerics/vec.h"

#include <algorithm>
#include <cmath>

#include "numerics/scale.h"
#include "numerics/vec3.h"

using namespace Vorn::Math;

extern "C" {

int VEC3_unitize(const double v[3], double tol, double* length, double unit[3]) {
  const double dd = dot(v, v);
  // A vector that is unit already is copied bit for bit, so unitizing it again does not make it
  // drift.
  if (is_unit_square(dd) && 1.0 > tol) {
    if (length) *length = 1.0;
    copy(v, unit);
    return 0;
  }
  const double n = std::sqrt(dd);
  if (length) *length = n;
  // The separate test for zero matters when tol is negative, since n > tol would then let a zero
  // vector through to the division.
  if (!std::isfinite(n) || !(n > tol) || n == 0.0) {
    unit[0] = unit[1] = unit[2] = 0.0;
    return 1;
  }
  scale(v, 1.0 / n, unit);
  return 0;
}

int VEC2_unitize(const double v[2], double tol, double* length, double unit[2]) {
  const double n = std::hypot(v[0], v[1]);
  if (length) *length = n;
  if (!std::isfinite(n) || !(n > tol) || n == 0.0) {
    unit[0] = unit[1] = 0.0;
    return 1;
  }
  unit[0] = v[0] / n;
  unit[1] = v[1] / n;
  return 0;
}

// tol bounds the sine of the angle, whatever the lengths. Opposite vectors count as parallel,
// while a zero vector is neither parallel nor perpendicular to anything.
bool VEC3_is_parallel(const double a[3], const double b[3], double tol) {
  const double na = length(a), nb = length(b);
  if (!(na > 0.0) || !(nb > 0.0)) return false;
  double c[3];
  cross(a, b, c);
  return length(c) <= tol * na * nb;
}

bool VEC3_is_perpendicular(const double a[3], const double b[3], double tol) {
  const double na = length(a), nb = length(b);
  if (!(na > 0.0) || !(nb > 0.0)) return false;
  return std::fabs(dot(a, b)) <= tol * na * nb;
}

void VEC3_ask_perpendicular(const double v[3], double perp[3]) {
  double u[3];
  if (!unit(v, 0.0, u)) {
    perp[0] = 1.0;
    perp[1] = perp[2] = 0.0;
    return;
  }
  // The coordinate axis v leans on least, less its part along v.
  int k = 0;
  // The least component keeps e well away from u, so p cannot shrink to nothing. Strict
  // comparisons let the earlier axis win ties: v = (0, 0, 5) gives X.
  if (std::fabs(u[1]) < std::fabs(u[k])) k = 1;
  if (std::fabs(u[2]) < std::fabs(u[k])) k = 2;
  double e[3] = {0.0, 0.0, 0.0};
  e[k] = 1.0;
  double p[3];
  add_scaled(e, -u[k], u, p);
  unit(p, 0.0, perp);
}

// Without a usable n the angle lies in 0 to pi. With one it runs from a to b counterclockwise
// about n, in 0 up to but not including 2 pi: X to -Y about Z gives 3 pi / 2.
double VEC3_angle_between(const double a[3], const double b[3], const double n[3]) {
  const double na = length(a), nb = length(b);
  if (!(na > 0.0) || !(nb > 0.0)) return 0.0;
  double c[3];
  cross(a, b, c);
  const double cosine = dot(a, b);
  double sine = length(c);
  if (n && length(n) > 0.0) {
    if (dot(c, n) < 0.0) sine = -sine;
    double angle = std::atan2(sine, cosine);
    if (angle < 0.0) angle += 2.0 * M_PI;
    // A tiny negative angle plus 2 pi can round to 2 pi itself, which must read as 0.
    if (angle >= 2.0 * M_PI) angle = 0.0;
    return angle;
  }
  return std::atan2(sine, cosine);
}

double h301(const double a[3], const double b[3]) {
  double d[3];
  difference(a, b, d);
  return length(d);
}

double h431(const double point[3], const double line_point[3], const double dir[3], double foot[3]) {
  const double dd = dot(dir, dir);
  if (!(dd > 0.0)) {
    copy(line_point, foot);
    return 0.0;
  }
  double w[3];
  difference(point, line_point, w);
  // t counts lengths of dir, not distance: a point 6 along dir = (2, 0, 0) gives 12 / 4 = 3.
  const double t = dot(w, dir) / dd;
  add_scaled(line_point, t, dir, foot);
  return t;
}

double h053(double y, double x) {
  if (x == 0.0 && y == 0.0) return 0.0;
  double a = std::atan2(y, x);
  if (a < 0.0) a += 2.0 * M_PI;
  if (a >= 2.0 * M_PI) a = 0.0;
  return a;
}

bool h805(double value) { return std::fabs(value) <= EQ_ask_number_tolerance(); }

bool PNT3_is_colinear(const double a[3], const double b[3], const double c[3], double tol) {
  const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double ac[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const double lb = std::sqrt(ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2]);
  const double lc = std::sqrt(ac[0] * ac[0] + ac[1] * ac[1] + ac[2] * ac[2]);
  const double far = std::max(lb, lc);
  // When b and c both lie within tol of a, the points count as collinear.
  if (!(far > tol)) return true;
  const double x[3] = {ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2], ab[0] * ac[1] - ab[1] * ac[0]};
  // |ab x ac| / far is the distance of the nearer point from the line through a and the farther.
  return std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]) / far <= tol;
}

}  // extern "C"
