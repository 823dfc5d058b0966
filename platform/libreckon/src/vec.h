/*
 * Inline helpers for 3-vectors held as bare double arrays.
 */
#pragma once
#include <cmath>

namespace reckon_detail {
inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double norm3(const double* a) { return std::sqrt(dot3(a, a)); }
inline void cross3(const double* a, const double* b, double* o) {
  // All three products are formed before o is written, so o may be a or b.
  const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
  o[0] = x;
  o[1] = y;
  o[2] = z;
}
// Unit copy; false when shorter than 1e-12.
inline bool unit3(const double* a, double* o) {
  const double n = norm3(a);
  // Also refuses NaN and infinite lengths; o is then left unwritten.
  if (!(n > 1e-12) || !std::isfinite(n)) return false;
  for (int i = 0; i < 3; ++i) o[i] = a[i] / n;
  return true;
}
constexpr double kPi = 3.14159265358979323846;
}  // namespace reckon_detail
