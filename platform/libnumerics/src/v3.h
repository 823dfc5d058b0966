#pragma once
// Small inline vector helpers shared by the sources of this library.

#include <cmath>

namespace numerics_detail {

inline double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double norm(const double* a) { return std::sqrt(dot(a, a)); }
inline void cross(const double* a, const double* b, double* out) {
  const double x = a[1] * b[2] - a[2] * b[1];
  const double y = a[2] * b[0] - a[0] * b[2];
  const double z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}
inline void sub(const double* a, const double* b, double* out) {
  out[0] = a[0] - b[0];
  out[1] = a[1] - b[1];
  out[2] = a[2] - b[2];
}
inline void copy(const double* a, double* out) {
  out[0] = a[0];
  out[1] = a[1];
  out[2] = a[2];
}
inline void scale(const double* a, double s, double* out) {
  out[0] = a[0] * s;
  out[1] = a[1] * s;
  out[2] = a[2] * s;
}
// out = a + s * b
inline void axpy(const double* a, double s, const double* b, double* out) {
  out[0] = a[0] + s * b[0];
  out[1] = a[1] + s * b[1];
  out[2] = a[2] + s * b[2];
}
// A squared length whose square root is 1 exactly (1 and the double just
// above it): the unit copy of such a vector is the vector itself, since the
// root, its reciprocal and every product by it are exact. Vectors that are
// unit already mostly have one, and skip the root and the division.
inline bool is_unit_square(double dd) { return dd == 1.0 || dd == 0x1.0000000000001p0; }

// Unit copy of a; false (out untouched) when |a| <= tol.
inline bool unit(const double* a, double tol, double* out) {
  const double dd = dot(a, a);
  if (is_unit_square(dd)) {
    if (!(1.0 > tol)) return false;
    copy(a, out);
    return true;
  }
  const double n = std::sqrt(dd);
  if (!(n > tol)) return false;
  scale(a, 1.0 / n, out);
  return true;
}

// A unit vector perpendicular to v: the coordinate axis v leans on least,
// less its part along v, unitised; X for a zero v.
inline void perpendicular(const double* v, double* perp) {
  double u[3];
  if (!unit(v, 0.0, u)) {
    perp[0] = 1.0;
    perp[1] = perp[2] = 0.0;
    return;
  }
  int k = 0;
  if (std::fabs(u[1]) < std::fabs(u[k])) k = 1;
  if (std::fabs(u[2]) < std::fabs(u[k])) k = 2;
  double e[3] = {0.0, 0.0, 0.0};
  e[k] = 1.0;
  double p[3];
  axpy(e, -u[k], u, p);
  unit(p, 0.0, perp);
}

// A v for the linear part A of a placement (sixteen doubles, row-major, the
// translation in the fourth column); out may be v.
inline void placement_linear(const double* m, const double* v, double* out) {
  double q[3];
  for (int r = 0; r < 3; ++r) q[r] = m[4 * r] * v[0] + m[4 * r + 1] * v[1] + m[4 * r + 2] * v[2];
  copy(q, out);
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace numerics_detail
