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
// Unit copy of a; false (out untouched) when |a| <= tol.
inline bool unit(const double* a, double tol, double* out) {
  const double n = norm(a);
  if (!(n > tol)) return false;
  scale(a, 1.0 / n, out);
  return true;
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace numerics_detail
