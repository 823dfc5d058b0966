#include "numerics/vec.h"

#include <cmath>

#include "numerics/scale.h"
#include "v3.h"

using namespace numerics_detail;

extern "C" {

int VEC3_unitize(const double v[3], double tol, double* length, double unit[3]) {
  const double dd = dot(v, v);
  if (is_unit_square(dd) && 1.0 > tol) {
    if (length) *length = 1.0;
    copy(v, unit);
    return 0;
  }
  const double n = std::sqrt(dd);
  if (length) *length = n;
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

bool VEC3_is_parallel(const double a[3], const double b[3], double tol) {
  const double na = norm(a), nb = norm(b);
  if (!(na > 0.0) || !(nb > 0.0)) return false;
  double c[3];
  cross(a, b, c);
  return norm(c) <= tol * na * nb;
}

bool VEC3_is_perpendicular(const double a[3], const double b[3], double tol) {
  const double na = norm(a), nb = norm(b);
  if (!(na > 0.0) || !(nb > 0.0)) return false;
  return std::fabs(dot(a, b)) <= tol * na * nb;
}

void VEC3_ask_perpendicular(const double v[3], double perp[3]) { perpendicular(v, perp); }

double VEC3_angle_between(const double a[3], const double b[3], const double n[3]) {
  const double na = norm(a), nb = norm(b);
  if (!(na > 0.0) || !(nb > 0.0)) return 0.0;
  double c[3];
  cross(a, b, c);
  const double cosine = dot(a, b);
  double sine = norm(c);
  if (n && norm(n) > 0.0) {
    if (dot(c, n) < 0.0) sine = -sine;
    double angle = std::atan2(sine, cosine);
    if (angle < 0.0) angle += 2.0 * kPi;
    if (angle >= 2.0 * kPi) angle = 0.0;
    return angle;
  }
  return std::atan2(sine, cosine);
}

double h301(const double a[3], const double b[3]) {
  double d[3];
  sub(a, b, d);
  return norm(d);
}

double h431(const double point[3], const double line_point[3], const double dir[3], double foot[3]) {
  const double dd = dot(dir, dir);
  if (!(dd > 0.0)) {
    copy(line_point, foot);
    return 0.0;
  }
  double w[3];
  sub(point, line_point, w);
  const double t = dot(w, dir) / dd;
  axpy(line_point, t, dir, foot);
  return t;
}

double h053(double y, double x) {
  if (x == 0.0 && y == 0.0) return 0.0;
  double a = std::atan2(y, x);
  if (a < 0.0) a += 2.0 * kPi;
  if (a >= 2.0 * kPi) a = 0.0;
  return a;
}

bool h805(double value) { return std::fabs(value) <= EQ_ask_number_tolerance(); }

}  // extern "C"
