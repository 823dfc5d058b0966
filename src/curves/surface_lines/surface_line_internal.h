#pragma once
// Points and vectors of the surface line engine and its classes on the
// numerics core: their attribute arrays and kernel vectors, part and kernel
// units, and the two turns of the marching.

#include <cmath>

#include "foundry/types.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "vxengine/vx_types.h"

namespace surface_line {

using Vorn::Math::Point3;
using Vorn::Math::Vector3;
using Vorn::Math::cross;
using Vorn::Math::distance;
using Vorn::Math::dot;
using Vorn::Math::length;

// Error codes of the surface lines.
constexpr int kNoLaminarCurves = 670422;  // a wire body without laminar curves
constexpr int kSewFailed = 670458;        // sheets that could not be sewn
using Vorn::Math::xyz;

inline Point3 PointOf(const double* p) { return Point3{p[0], p[1], p[2]}; }
inline Point3 PointOf(const VX_VECTOR_s& p) { return Point3{p.x, p.y, p.z}; }
inline Vector3 VectorOf(const double* p) { return Vector3{p[0], p[1], p[2]}; }
inline Vector3 VectorOf(const VX_VECTOR_s& p) { return Vector3{p.x, p.y, p.z}; }
inline VX_VECTOR_s KernelVector(const Point3& p) { return VX_VECTOR_s{p.x, p.y, p.z}; }
inline VX_VECTOR_s KernelVector(const Vector3& v) { return VX_VECTOR_s{v.x, v.y, v.z}; }

// The unit vector of a; a vector not longer than 1e-10 comes back unchanged.
inline Vector3 Direction(const Vector3& a) {
  Vector3 u = a;
  Vorn::Math::unit(a, 1e-10, &u);
  return u;
}
// The vector less its component along the unit normal.
inline Vector3 InPlane(const Vector3& a, const Vector3& n) { return a - dot(a, n) * n; }
// Rotation of v by angle (radians) about the unit axis.
inline Vector3 Rotate(const Vector3& v, const Vector3& axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return c * v + s * cross(axis, v) + (1.0 - c) * dot(axis, v) * axis;
}

inline Point3 ToKernel(const Point3& model) {
  return Point3{pxsfac[0] * model.x, pxsfac[0] * model.y, pxsfac[0] * model.z};
}
inline Point3 ToModel(const Point3& kernel) {
  return Point3{pxsfac[1] * kernel.x, pxsfac[1] * kernel.y, pxsfac[1] * kernel.z};
}
inline double LengthToKernel(double model) { return model * pxsfac[0]; }
inline double LengthToModel(double kernel) { return kernel * pxsfac[1]; }

constexpr double kDegree = M_PI / 180.0;

}  // namespace surface_line
