#pragma once
// Vector helpers, unit conversion and the failure roads of the surface
// line engine and its classes.

#include <cmath>

#include "foundry/errors.h"
#include "foundry/types.h"
#include "numerics/scale.h"
#include "vxengine/vx_types.h"

namespace surface_line {

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

struct V {
  double x = 0, y = 0, z = 0;
  V() = default;
  V(double a, double b, double c) : x(a), y(b), z(c) {}
  explicit V(const Point3& p) : x(p.x), y(p.y), z(p.z) {}
  explicit V(const Vector3& p) : x(p.x), y(p.y), z(p.z) {}
  explicit V(const VX_VECTOR_s& p) : x(p.x), y(p.y), z(p.z) {}
  explicit V(const double* p) : x(p[0]), y(p[1]), z(p[2]) {}
  Point3 P() const { return Point3{x, y, z}; }
  Vector3 D() const { return Vector3{x, y, z}; }
  VX_VECTOR_s K() const { return VX_VECTOR_s{x, y, z}; }
};
inline V operator+(const V& a, const V& b) { return V(a.x + b.x, a.y + b.y, a.z + b.z); }
inline V operator-(const V& a, const V& b) { return V(a.x - b.x, a.y - b.y, a.z - b.z); }
inline V operator*(double k, const V& a) { return V(k * a.x, k * a.y, k * a.z); }
inline V operator-(const V& a) { return V(-a.x, -a.y, -a.z); }
inline double Dot(const V& a, const V& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V Cross(const V& a, const V& b) { return V(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x); }
inline double Len(const V& a) { return std::sqrt(Dot(a, a)); }
// Unit vector; a vector not longer than tol comes back unchanged.
inline V Unit(const V& a, double tol = 1e-10) {
  const double l = Len(a);
  return l > tol ? (1.0 / l) * a : a;
}
// The vector less its component along the unit normal.
inline V InPlane(const V& a, const V& n) { return a - Dot(a, n) * n; }
// Rotation of v by angle (radians) about the unit axis.
inline V Rotate(const V& v, const V& axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return c * v + s * Cross(axis, v) + (1.0 - c) * Dot(axis, v) * axis;
}

inline V ToKernel(const V& model) { return pxsfac[0] * model; }
inline V ToModel(const V& kernel) { return pxsfac[1] * kernel; }
inline double LengthToKernel(double model) { return model * pxsfac[0]; }
inline double LengthToModel(double kernel) { return kernel * pxsfac[1]; }

constexpr double kDegree = M_PI / 180.0;

// A kernel failure raised by the error handler carries 820000 + n: only
// those give their kernel number n; every other code stays as it is.
inline int LessKernel(int code) { return code > 820000 && code < 830000 ? code - 820000 : code; }

// A caught failure that the caller goes on after: reported with its catch
// site and marked handled; codes every catch passes on (the user abort
// among them) go on.
inline void ReportCaught(const Vorn::Error::Exception& e, const char* source, int line) {
  if (ERROR_should_be_reraised(e.askCode())) e.Rethrow();
  const_cast<Vorn::Error::Exception&>(e).addSite(source, line, 0);
  e.report();
  e.endHandling();
}

}  // namespace surface_line
