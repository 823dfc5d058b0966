#pragma once
// Kernel geometry as libsplinework objects, and B-spline curves of kernel
// curves. Coordinates pass 1:1 (kernel units). Kernel tags held here are the
// caller's; a wrapper whose tag the kernel no longer knows answers false.

#include <vector>

#include "splinework/curve.h"

namespace Vorn {
namespace ModlMath {

class VxSurface : public AbsSurface {
 public:
  // While one is open, a kernel B-surface (not periodic) evaluated here is
  // read once and evaluated from its net until the kernel changes (its
  // change epoch moves on), checked against the kernel's answer at the
  // first point; parameters outside its knot ranges and other surfaces go to
  // the kernel. Scopes nest; what they read goes with the outermost.
  class LocalScope {
   public:
    LocalScope();
    ~LocalScope();
    LocalScope(const LocalScope&) = delete;
    LocalScope& operator=(const LocalScope&) = delete;
  };

  explicit VxSurface(int surface) : m_surface(surface) {}
  ~VxSurface() override = default;
  // Orders up to 3 in each direction.
  bool Eval(double u, double v, const std::vector<int>& u_orders, const std::vector<int>& v_orders,
            std::vector<double>& results, double* normal) const override;
  bool AskUvBox(double u_range[2], double v_range[2]) const override;
  int GetSurface() const { return m_surface; }

 private:
  int m_surface;
};

class BSplineCurveFactory {
 public:
  // The B-spline curve of a kernel curve: exact for a kernel B-curve (a
  // periodic one in wrapped-pole form), else of the kernel's B-curve of the
  // curve over its interval. Null when the kernel gives none.
  static BSplineCurve* Create(int curve);
  // A Bezier curve of degree poles - 1 over [0, 1].
  static BSplineCurve* CreateOpenBezierCurveWithPoles(const std::vector<std::vector<double>>& poles);
};

}  // namespace ModlMath
}  // namespace Vorn
