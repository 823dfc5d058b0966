#pragma once
// The one set of vector operations: on three-double arrays (the form the
// C interfaces pass) and on Point3 and Vector3, and the products of plane
// vectors (two-double arrays). Every output may be the same
// storage as an input.
//
// A direction needs a length above a tolerance the caller names: unit()
// answers false and leaves its output as it was for a vector that short or
// not finite (VEC3_unitize is the C form that writes the zero vector).

#ifndef __cplusplus
#error "numerics/vec3.h is C++ only"
#endif

#include <cmath>

#include "foundry/types.h"

namespace Vorn::Math {

// ---------------------------------------------------------------------------
// Three-double arrays

inline double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void cross(const double* a, const double* b, double* out) {
  const double x = a[1] * b[2] - a[2] * b[1];
  const double y = a[2] * b[0] - a[0] * b[2];
  const double z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

inline void copy(const double* a, double* out) {
  out[0] = a[0];
  out[1] = a[1];
  out[2] = a[2];
}

// out = a - b
inline void difference(const double* a, const double* b, double* out) {
  out[0] = a[0] - b[0];
  out[1] = a[1] - b[1];
  out[2] = a[2] - b[2];
}

// out = a + b
inline void sum(const double* a, const double* b, double* out) {
  out[0] = a[0] + b[0];
  out[1] = a[1] + b[1];
  out[2] = a[2] + b[2];
}

// out = s a
inline void scale(const double* a, double s, double* out) {
  out[0] = a[0] * s;
  out[1] = a[1] * s;
  out[2] = a[2] * s;
}

// out = a + s b
inline void add_scaled(const double* a, double s, const double* b, double* out) {
  out[0] = a[0] + s * b[0];
  out[1] = a[1] + s * b[1];
  out[2] = a[2] + s * b[2];
}

inline double length(const double* a) { return std::sqrt(dot(a, a)); }

inline double distance2(const double* a, const double* b) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return dot(d, d);
}

inline double distance(const double* a, const double* b) { return std::sqrt(distance2(a, b)); }

// A squared length whose root is exactly 1 (1 and the double just above it):
// the unit copy of such a vector is the vector itself, since the root, its
// reciprocal and the products by it are exact. Vectors that are unit already
// mostly have one, and skip the root and the division.
inline bool is_unit_square(double dd) { return dd == 1.0 || dd == 0x1.0000000000001p0; }

// Unit copy of a; false (out untouched) when |a| <= tol or |a| is not finite.
inline bool unit(const double* a, double tol, double* out) {
  const double dd = dot(a, a);
  if (is_unit_square(dd)) {
    if (!(1.0 > tol)) return false;
    copy(a, out);
    return true;
  }
  const double n = std::sqrt(dd);
  if (!(n > tol) || !std::isfinite(n)) return false;
  scale(a, 1.0 / n, out);
  return true;
}

// ---------------------------------------------------------------------------
// Two-double arrays: vectors of a plane

inline double dot2(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1]; }
// The z component of (a, 0) x (b, 0): positive when b turns counter-clockwise
// from a, and the signed area of the parallelogram they span.
inline double cross2(const double* a, const double* b) { return a[0] * b[1] - a[1] * b[0]; }

// ---------------------------------------------------------------------------
// Point3 and Vector3: a point less a point is a vector, a point plus a vector
// a point.

static_assert(sizeof(Point3) == 3 * sizeof(double) && sizeof(Vector3) == 3 * sizeof(double),
              "points and vectors are three packed doubles");

inline const double* xyz(const Point3& p) { return &p.x; }
inline double* xyz(Point3& p) { return &p.x; }
inline const double* xyz(const Vector3& v) { return &v.x; }
inline double* xyz(Vector3& v) { return &v.x; }

inline Vector3 operator-(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Point3 operator+(const Point3& p, const Vector3& v) { return {p.x + v.x, p.y + v.y, p.z + v.z}; }
inline Point3 operator-(const Point3& p, const Vector3& v) { return {p.x - v.x, p.y - v.y, p.z - v.z}; }
inline Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
inline Vector3 operator*(double s, const Vector3& a) { return {s * a.x, s * a.y, s * a.z}; }
inline Vector3 operator*(const Vector3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }

inline double dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const Vector3& a) { return std::sqrt(dot(a, a)); }
inline double distance2(const Point3& a, const Point3& b) { return distance2(xyz(a), xyz(b)); }
inline double distance(const Point3& a, const Point3& b) { return distance(xyz(a), xyz(b)); }
// Unit copy of a; false (*out untouched) as unit() above. out may be &a.
inline bool unit(const Vector3& a, double tol, Vector3* out) { return unit(xyz(a), tol, xyz(*out)); }

}  // namespace Vorn::Math
