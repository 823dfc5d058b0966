#pragma once
// Section generators of the face blend: the cross-section curve between
// the two end conditions on the walls, as an arc, a planar bridge or a
// conic whose fullness comes from a centre radius or a rho value.

#include "brenfold_export.h"
#include "splinework/contact.h"
#include "numerics/vec3.h"
#include "splinework/curve.h"
#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {

// The centre radius of a conic section at a rolling-ball section curve;
// 1e19 stands for an unbounded radius.
class BRENFOLD_API IAfbCenterRadius {
 public:
  virtual ~IAfbCenterRadius() = default;
  virtual double GetCenterRadius(int sectionCurve) = 0;
};

class BRENFOLD_API AfbConstantCenterRadius : public IAfbCenterRadius {
 public:
  explicit AfbConstantCenterRadius(double value) : m_value(value) {}
  double GetCenterRadius(int) override { return m_value; }

 private:
  double m_value;
};

// The radius of the symmetric conic through the section curve.
class BRENFOLD_API AfbSectionCurveCenterRadius : public IAfbCenterRadius {
 public:
  double GetCenterRadius(int sectionCurve) override;
  static double CalculateCenterRadiusBySymConic(int sectionCurve);
  // The nearest points of two lines (each through two points): 0, or 1
  // when parallel or when a nearest point lies behind its line's start.
  static int LineLineMinDist(const double a0[3], const double a1[3], const double b0[3], const double b1[3],
                             double qa[3], double qb[3], double* distance);

 private:
  // Position at both ends and the middle, and the unit end derivatives
  // (the chords to the middle where a derivative vanishes).
  static bool CalCurveEndInfo(int curve, Math::Vector3& p0, Math::Vector3& pm, Math::Vector3& p1,
                              Math::Vector3& t0, Math::Vector3& t1);
};

// The first coordinate of a law at its start, whatever the section; the
// law's own kernel curve is made from a copy of its record (whose arrays
// stay the caller's) and deleted with this object.
class BRENFOLD_API AfbLawCenterRadius : public IAfbCenterRadius {
 public:
  AfbLawCenterRadius(const VX_LAW_sf_s& law, int unused);
  ~AfbLawCenterRadius() override;
  AfbLawCenterRadius(const AfbLawCenterRadius&) = delete;
  AfbLawCenterRadius& operator=(const AfbLawCenterRadius&) = delete;
  double GetCenterRadius(int sectionCurve) override;

 private:
  VX_LAW_sf_s m_law;
  int m_lawCurve;
};

class BRENFOLD_API AfbSectionGenerator {
 public:
  // 0 arc, 1 planar bridge, 2 conic (the derived generators).
  enum AFB_SECTION_GENERATOR_METHOD : int { Arc = 0, PlanarBridge = 1, Conic = 2 };
  AfbSectionGenerator(int order, bool rational, AFB_SECTION_GENERATOR_METHOD method);
  virtual ~AfbSectionGenerator();
  AfbSectionGenerator(const AfbSectionGenerator&) = delete;
  AfbSectionGenerator& operator=(const AfbSectionGenerator&) = delete;

  void SetTangentMagnitude(double magnitudes[2]) {
    m_magnitudes[0] = magnitudes[0];
    m_magnitudes[1] = magnitudes[1];
  }
  void GetTangentMagnitude(double magnitudes[2]) const {
    magnitudes[0] = m_magnitudes[0];
    magnitudes[1] = m_magnitudes[1];
  }
  int GetOrder() const { return m_order; }
  bool IsRational() const { return m_rational; }
  AFB_SECTION_GENERATOR_METHOD GetMethod() const { return m_method; }
  // A new section curve, the caller's, or null. The ends' tangent
  // magnitudes become the generator's.
  virtual BSplineCurve* MakeSectionCurve(CurvePointGeomInfo& start, CurvePointGeomInfo& end, int sectionCurve) const;
  // Whether the section curve given to MakeSectionCurve is read (a kernel
  // curve need not be made for a generator that reads none).
  virtual bool UsesSectionCurve() const { return false; }

 protected:
  BSplineCurve* MakeConicSectionCurve(double shoulderCurvature, CurvePointGeomInfo& start,
                                      CurvePointGeomInfo& end) const;

  int m_order;
  bool m_rational;
  double m_magnitudes[2] = {1.0, 1.0};
  AFB_SECTION_GENERATOR_METHOD m_method;
};

class BRENFOLD_API AfbCenterRadiusSectionGenerator : public AfbSectionGenerator {
 public:
  AfbCenterRadiusSectionGenerator(int order, bool rational, IAfbCenterRadius* centerRadius)
      : AfbSectionGenerator(order, rational, Conic), m_centerRadius(centerRadius) {}
  ~AfbCenterRadiusSectionGenerator() override { m_centerRadius = nullptr; }
  BSplineCurve* MakeSectionCurve(CurvePointGeomInfo& start, CurvePointGeomInfo& end,
                                 int sectionCurve) const override;
  bool UsesSectionCurve() const override { return m_centerRadius != nullptr; }

 private:
  IAfbCenterRadius* m_centerRadius;
};

class BRENFOLD_API AfbRhoSectionGenerator : public AfbSectionGenerator {
 public:
  AfbRhoSectionGenerator(int order, bool rational, bool rhoTypeIsOne, double rho)
      : AfbSectionGenerator(order, rational, Conic), m_rhoTypeIsOne(rhoTypeIsOne), m_rho(rho) {}
  void SetCenterRadius(IAfbCenterRadius* centerRadius) { m_centerRadius = centerRadius; }
  BSplineCurve* MakeSectionCurve(CurvePointGeomInfo& start, CurvePointGeomInfo& end,
                                 int sectionCurve) const override;
  bool UsesSectionCurve() const override { return m_centerRadius != nullptr; }
  // The shoulder curvature of the rho conic between the two ends.
  double ShoulderCurvature(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end, int sectionCurve) const;

 private:
  bool m_rhoTypeIsOne;
  double m_rho;
  IAfbCenterRadius* m_centerRadius = nullptr;
};

}  // namespace ModlMath
}  // namespace Vorn
