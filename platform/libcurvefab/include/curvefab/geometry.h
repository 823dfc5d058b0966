#pragma once
// Plain geometry of the curve framework: vectors, planes and parameter
// intervals, all in kernel units (metres, radians). The vector arithmetic is
// that of the numerics core.

#include <cmath>

#include "numerics/vec3.h"

namespace csf {

struct Vector3d {
  double x = 0.0, y = 0.0, z = 0.0;

  constexpr Vector3d() = default;
  constexpr Vector3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  explicit Vector3d(const double v[3]) : x(v[0]), y(v[1]), z(v[2]) {}

  void CopyTo(double v[3]) const {
    v[0] = x;
    v[1] = y;
    v[2] = z;
  }
  double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }

  Vector3d operator+(const Vector3d& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3d operator-(const Vector3d& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3d operator-() const { return {-x, -y, -z}; }
  Vector3d operator*(double s) const { return {x * s, y * s, z * s}; }
  Vector3d operator/(double s) const { return {x / s, y / s, z / s}; }
  Vector3d& operator+=(const Vector3d& o) { return *this = *this + o; }
  Vector3d& operator-=(const Vector3d& o) { return *this = *this - o; }
  Vector3d& operator*=(double s) { return *this = *this * s; }

  Vorn::Math::Vector3 AsVector3() const { return {x, y, z}; }
  double Dot(const Vector3d& o) const { return Vorn::Math::dot(AsVector3(), o.AsVector3()); }
  Vector3d Cross(const Vector3d& o) const {
    const Vorn::Math::Vector3 c = Vorn::Math::cross(AsVector3(), o.AsVector3());
    return {c.x, c.y, c.z};
  }
  double SquareLength() const { return Dot(*this); }
  double Length() const { return Vorn::Math::length(AsVector3()); }
  // Unit copy; false (and the vector unchanged) when the length is not above
  // tol or not finite.
  bool Normalize(double tol = 1e-300);
  Vector3d Normalized() const;  // zero stays zero
  // Angle to the other vector in [0, pi]; 0 when either is zero.
  double angleFrom(const Vector3d& o) const;
  // Parallel or antiparallel within the angle.
  bool IsParallel(const Vector3d& o, double angle) const;
  // Some unit vector perpendicular to this one (deterministic).
  Vector3d AnyPerpendicular() const;
};

inline Vector3d operator*(double s, const Vector3d& v) { return v * s; }

// Origin and unit normal.
class Plane {
 public:
  Plane() = default;
  // The normal is normalised; a zero normal raises 3680002.
  Plane(const Vector3d& origin, const Vector3d& normal);
  const Vector3d& Origin() const { return m_origin; }
  const Vector3d& Normal() const { return m_normal; }
  double SignedDistance(const Vector3d& p) const { return m_normal.Dot(p - m_origin); }
  // Unit x axis perpendicular to the normal, the same for the same normal.
  Vector3d defineArbitraryXaxis() const;

 private:
  Vector3d m_origin;
  Vector3d m_normal{0.0, 0.0, 1.0};
};

class Interval {
 public:
  constexpr Interval() = default;
  constexpr Interval(double lo, double hi) : m_lo(lo), m_hi(hi) {}
  double Left() const { return m_lo; }
  double Right() const { return m_hi; }
  double Length() const { return m_hi - m_lo; }
  double Middle() const { return 0.5 * (m_lo + m_hi); }
  bool IsEmpty() const { return m_hi < m_lo; }
  bool Contains(double t, double tol = 0.0) const { return t >= m_lo - tol && t <= m_hi + tol; }
  // Empty (hi < lo) when they do not meet.
  Interval Intersection(const Interval& o) const;
  double Clamp(double t) const { return t < m_lo ? m_lo : t > m_hi ? m_hi : t; }
  bool operator==(const Interval& o) const { return m_lo == o.m_lo && m_hi == o.m_hi; }

 private:
  double m_lo = 0.0;
  double m_hi = 1.0;
};

}  // namespace csf
