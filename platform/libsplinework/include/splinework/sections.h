#pragma once
// Cross-section curves between two curve ends (point and direction of the
// curve there, from CurvePointGeomInfo): circular arcs, planar bridges with
// given end tangents and conics of a given shoulder curvature. The result
// is one Bezier segment of the section's order, rational only when the
// section may be and the shape asks for it; otherwise an arc is made in
// closed form and other shapes are fitted, the end points and end
// directions kept.

#include "splinework/contact.h"
#include "splinework/curve.h"

namespace Vorn {
namespace ModlMath {

class SectionCurveImp {
 public:
  SectionCurveImp(bool rational, int order) : m_rational(rational), m_order(order < 2 ? 2 : order) {}
  virtual ~SectionCurveImp() = default;
  SectionCurveImp(const SectionCurveImp&) = delete;
  SectionCurveImp& operator=(const SectionCurveImp&) = delete;

  void SetTolerances(double distance, double angle) {
    m_distanceTolerance = distance;
    m_angleTolerance = angle;
  }
  bool IsRational() const { return m_rational; }
  int GetOrder() const { return m_order; }
  // A new curve from start to end, the caller's; null when the ends allow
  // no section of this shape.
  virtual BSplineCurve* MakeSectionCurve(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end) const = 0;

 protected:
  // The conic from the ends through the meeting point of their tangent
  // lines with the middle weight; null when the lines do not meet ahead of
  // both ends.
  BSplineCurve* MakeConic(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end, double weight) const;
  // The Hermite cubic with the given end derivatives, at the section's
  // order; never rational.
  BSplineCurve* MakeBridge(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end, double startMagnitude,
                           double endMagnitude) const;
  // Where the tangent lines of the ends meet (the middle of their nearest
  // points); false when parallel or behind an end.
  static bool Apex(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end, double apex[3]);

  bool m_rational;
  int m_order;
  double m_distanceTolerance = 1e-10;
  double m_angleTolerance = 0.0017453;
};

// The arc that turns from the start direction to the end direction: a
// circle when the ends are symmetric about their apex.
class ArcSection : public SectionCurveImp {
 public:
  using SectionCurveImp::SectionCurveImp;
  BSplineCurve* MakeSectionCurve(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end) const override;
};

// A free curve with the ends' directions; with magnitudes in use, the end
// derivatives have those lengths, else the ends' own tangent magnitudes
// times the chord.
class PlanarBridgeSection : public SectionCurveImp {
 public:
  using SectionCurveImp::SectionCurveImp;
  void SetUseMagnitudes(bool use) { m_useMagnitudes = use; }
  void SetMagnitudes(double start, double end) {
    m_magnitudes[0] = start;
    m_magnitudes[1] = end;
  }
  BSplineCurve* MakeSectionCurve(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end) const override;

 private:
  bool m_useMagnitudes = false;
  double m_magnitudes[2] = {1.0, 1.0};
};

// The conic between the ends whose curvature at its shoulder (the middle
// of a symmetric conic) is the given one.
class ConicalSection : public SectionCurveImp {
 public:
  using SectionCurveImp::SectionCurveImp;
  void SetShoulderCurvature(double curvature) { m_shoulderCurvature = curvature; }
  double GetShoulderCurvature() const { return m_shoulderCurvature; }
  // The middle weight of the conic of that shoulder curvature.
  static double WeightForShoulderCurvature(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end,
                                           double curvature);
  BSplineCurve* MakeSectionCurve(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end) const override;

 protected:
  double m_shoulderCurvature = 0.2;
};

// The same conic, never rational, fitted at the section's order. An end
// asking for curvature (order of contact 2) gets the end's curvature
// exactly, bending toward the section's inside (a negative one bends away);
// one asking for its rate too (3) also gets the curvature derivative, along
// the section's direction. An end takes order of contact + 1 poles: a rate
// that does not fit the degree gives way to the curvature, and without room
// for any curvature the conic's own ends stay.
class AdvancedConicalSection : public ConicalSection {
 public:
  AdvancedConicalSection(bool, int order) : ConicalSection(false, order) {}
  BSplineCurve* MakeSectionCurve(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end) const override;
};

}  // namespace ModlMath
}  // namespace Vorn
