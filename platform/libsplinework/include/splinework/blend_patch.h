#pragma once
// Blend pieces: a fitted surface with a parameter sub-domain, the loft
// knot refiner of blend surfacing, and the centre line of a blend surface.

#include <vector>

#include "splinework/curve.h"
#include "splinework/loft_knots.h"
#include "splinework/surface.h"

namespace Vorn {
namespace ModlMath {

// A surface (not owned) with an interval of one parameter: of u when
// alongU, else of v; the other parameter runs over the whole surface.
class AbsSurfacePatch {
 public:
  AbsSurfacePatch(BSplineSurface* surface, bool alongU, double start, double end)
      : m_surface(surface), m_alongU(alongU), m_range{start, end} {}
  virtual ~AbsSurfacePatch() = default;
  AbsSurfacePatch(const AbsSurfacePatch&) = default;
  AbsSurfacePatch& operator=(const AbsSurfacePatch&) = default;

  BSplineSurface* GetSurface() const { return m_surface; }
  bool IsAlongU() const { return m_alongU; }
  void GetSubDomain(double range[2]) const {
    range[0] = m_range[0];
    range[1] = m_range[1];
  }
  // A sub-domain of positive length inside the surface's range (ends
  // within 1e-10 of the range's are taken onto it); false without a
  // surface.
  bool ValidateSubDomain();

 private:
  BSplineSurface* m_surface;
  bool m_alongU;
  double m_range[2];
};

// The loft knot refiner of blend surfacing: knots where the fit points
// fail, and where none fails but more knots are asked for, the middle of
// the largest span.
class AfbKnotVectorRefinerAdaptive : public ILoftKnotVectorRefiner {
 public:
  AfbKnotVectorRefinerAdaptive(double minimumSpacing = 1e-4, int knotsPerSpan = 2)
      : m_errors(minimumSpacing, knotsPerSpan) {}
  KnotVector* RefineKnotVector(int iteration, KnotVector& knots, int unused, int count,
                               const std::vector<CurveFitPnt*>& fitPoints) override;

 private:
  LoftKnotVectorRefinerErrorLocations m_errors;
  LoftKnotVectorRefinerLargestSpan m_largest;
};

// The curve through the points at the given fraction across the surface's
// sections (u iso lines), along v: interpolated at the v Greville points
// of the surface (the v knots when cubic is false, a cubic otherwise).
class BlendCenterLine : public AbsCurve {
 public:
  BlendCenterLine(const BSplineSurface* surface, double fraction, bool cubic);
  ~BlendCenterLine() override;
  BlendCenterLine(const BlendCenterLine&) = delete;
  BlendCenterLine& operator=(const BlendCenterLine&) = delete;

  // The curve held (null when the surface gave none).
  const BSplineCurve* GetCurve() const { return m_curve; }
  bool evaluate(int n, double t, int side, std::vector<std::vector<double>>& out) const override;
  void GetInterval(double& start, double& end) const override;

 private:
  BSplineCurve* m_curve = nullptr;
};

}  // namespace ModlMath
}  // namespace Vorn
