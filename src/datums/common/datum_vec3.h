#pragma once
// Inline arithmetic on three-double points and vectors for the datum sources.
// Outputs may share storage with inputs.

#include "numerics/vec.h"

namespace datum_vec3 {

// Vectors shorter than this have no direction.
inline constexpr double unit_tol = 1e-10;
// Unit vectors whose dot product is within this of 1 (or of 0) are
// parallel (or perpendicular).
inline constexpr double angle_tol = 1e-7;

inline double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void cross(const double a[3], const double b[3], double out[3]) {
  const double x = a[1] * b[2] - a[2] * b[1];
  const double y = a[2] * b[0] - a[0] * b[2];
  const double z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

// out = a - b
inline void sub(const double a[3], const double b[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}

inline void copy3(const double in[3], double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = in[i];
}

// Unit vector with the datum tolerance 1e-10: non-zero, and the zero vector
// written, for a vector that short.
inline int unit(const double in[3], double out[3]) { return VEC3_unitize(in, 1e-10, nullptr, out); }

// Points whose squared distance is at most 1e-20 are the same point.
inline bool coincide(const double a[3], const double b[3]) {
  const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  return dot(d, d) <= 1e-20;
}

}  // namespace datum_vec3
