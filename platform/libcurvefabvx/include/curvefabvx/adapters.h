#pragma once
// Kernel curves and surfaces as curves and surfaces of the curve framework
// (kernel units). They hold tags, not geometry: a dead tag raises the
// framework's kernel code.

#include "curvefab/curve.h"

namespace csf {
namespace vx {

// A kernel curve over its interval. owns: accepted (the tag stays the caller's).
class VxParametricCurve : public KernelCurve {
 public:
  VxParametricCurve(int curve, int subrange, bool owns);
};

// A kernel surface at (u, v): point, first and second derivatives, unit
// normal in the surface's own sense and its derivatives.
class VxSurface {
 public:
  VxSurface(int surf, bool owns);
  int KernelTag() const { return m_surf; }
  // out[0] P, out[1] Su, out[2] Sv.
  void Evaluate(double u, double v, Vector3d out[3]) const;
  Vector3d UnitNormal(double u, double v) const;
  // The unit normal N and its derivatives Nu, Nv (Weingarten's equations).
  void UnitNormalWithDerivatives(double u, double v, Vector3d* n, Vector3d* nu, Vector3d* nv) const;

 private:
  int m_surf;
};

}  // namespace vx
}  // namespace csf
