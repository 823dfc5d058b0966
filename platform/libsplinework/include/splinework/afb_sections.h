#pragma once
// Section producers of the first-generation face blend: a section curve
// between the two ends of a base section (taken from the procedure face),
// lying in the base's plane. The base curve is borrowed; the result is new
// and the caller's, null when no section can be made.

#include "splinework/curve.h"

namespace Vorn {
namespace ModlMath {

class IAFBCrossSectionCreator {
 public:
  virtual ~IAFBCrossSectionCreator() = default;
  virtual BSplineCurve* MakeSectionCurve() = 0;
};

// The arc of the given curvature through the base's two ends, bulging to
// the side of the base's middle (the minor arc); when the ends lie farther
// apart than the diameter, the arc tangent to the base at its ends. A
// rational quadratic raised to the order, or fitted at the order when not
// rational.
class CrossSectionCircular : public IAFBCrossSectionCreator {
 public:
  CrossSectionCircular(double curvature, const BSplineCurve* base, int order, double tolerance, bool rational,
                       int version)
      : m_curvature(curvature), m_base(base), m_order(order), m_tolerance(tolerance), m_rational(rational),
        m_version(version) {}
  BSplineCurve* MakeSectionCurve() override;
  void ClearBaseCurve() { m_base = nullptr; }

 protected:
  // The base's end points, end tangents (unit) and plane normal (unit);
  // false for no base or a straight one.
  bool BaseFrame(double p0[3], double t0[3], double p1[3], double t1[3], double normal[3]) const;

  double m_curvature;
  const BSplineCurve* m_base;
  int m_order;
  double m_tolerance;
  bool m_rational;
  int m_version;
};

// The quintic Hermite section between the base's ends along the base's end
// tangents: with continuity 2 or more its end curvatures are the walls'
// (kL, kR; positive bends towards the section's inside), with continuity 1
// the centre curvature's. Never rational; raised to the order when above 6.
class CrossSectionAccelerated : public CrossSectionCircular {
 public:
  CrossSectionAccelerated(double curvature, const BSplineCurve* base, int order, double tolerance, bool rational,
                          int version, int continuity, double leftCurvature, double rightCurvature)
      : CrossSectionCircular(curvature, base, order, tolerance, rational, version), m_continuity(continuity),
        m_leftCurvature(leftCurvature), m_rightCurvature(rightCurvature) {}
  BSplineCurve* MakeSectionCurve() override;

 private:
  int m_continuity;
  double m_leftCurvature;
  double m_rightCurvature;
};

}  // namespace ModlMath
}  // namespace Vorn
