#pragma once
// Crossings of a rail (a path) with a plane or a moving plane, and the state
// that chooses the same crossing again after the rail changes.

#include <memory>
#include <optional>
#include <vector>

#include "curvefab/composite.h"
#include "docshape/partmodl.h"
#include "railplane/evaluators.h"

namespace Vorn {
namespace PGS {

// Diagnostics of the engine.
enum RailPlaneDiagnostic {
  RAIL_PLANE_FOUND = 0,
  RAIL_PLANE_NOT_COMPUTED = 1,
  RAIL_PLANE_NOT_ONE_LOOP = 2,     // the rail is not one chainable loop
  RAIL_PLANE_MISSED = 3,           // the plane does not cut the rail (also after extension)
  RAIL_PLANE_IN_PLANE = 4,         // the rail lies in the plane
  RAIL_PLANE_BAD_EVALUATOR = 5,    // no plane from the moving plane at its parameter
  RAIL_PLANE_NO_ENGINE = 6,        // given out by the caller when no engine can be made
  RAIL_PLANE_NUMERICAL = 7,
};

// Which crossing was chosen: how many curves the rail had and whether it
// was closed, the signature of the rail curve under the point, the point,
// its arc-length fraction and the plane through it (kernel units).
class PointOnRailState {
 public:
  PointOnRailState(int curves, bool closed, double zip_key, const csf::Plane& plane, const csf::Vector3d& point,
                   double fraction)
      : m_curves(curves), m_closed(closed), m_zip(zip_key), m_plane(plane), m_point(point), m_fraction(fraction) {}
  int NumberOfChainableCurves() const { return m_curves; }
  bool IsRailClosed() const { return m_closed; }
  double ZipKey() const { return m_zip; }
  const csf::Plane& SketchPlane() const { return m_plane; }
  const csf::Vector3d& Point() const { return m_point; }
  double ArcLengthFraction() const { return m_fraction; }

 private:
  int m_curves;
  bool m_closed;
  double m_zip;
  csf::Plane m_plane;
  csf::Vector3d m_point;
  double m_fraction;
};

// A straight extension of a rail beyond one end, in the rail's parameter;
// it answers a kernel line of itself (made on first request, deleted with it).
class CurveExtender : public csf::IParametricCurve {
 public:
  CurveExtender(const csf::Vector3d& point, const csf::Vector3d& derivative, double at, const csf::Interval& domain);
  ~CurveExtender() override;
  CurveExtender(const CurveExtender&) = delete;
  CurveExtender& operator=(const CurveExtender&) = delete;
  csf::Interval GetInterval() const override { return m_domain; }
  void Evaluate(double t, int order, csf::ContinuitySide side, csf::Vector3d* out) const override;
  bool HasConstantSpeed() const override { return true; }
  int KernelTag() const override;

 private:
  csf::Vector3d m_point, m_derivative;
  double m_at;
  csf::Interval m_domain;
  mutable int m_kernel = 0;
};

struct RailCrossing {
  double t = 0.0;          // rail parameter
  csf::Vector3d point;     // kernel units
};

class HeavyDutyRailPlaneIntersect {
 public:
  // Borrows the section and the composite (the rail), which must outlive it.
  HeavyDutyRailPlaneIntersect(const PartModl::Section& section, const csf::SmartCompositeCurve& composite,
                              const csf::Plane& plane);
  ~HeavyDutyRailPlaneIntersect();
  HeavyDutyRailPlaneIntersect(const HeavyDutyRailPlaneIntersect&) = delete;
  HeavyDutyRailPlaneIntersect& operator=(const HeavyDutyRailPlaneIntersect&) = delete;

  // Borrowed; the choice then follows it.
  void SetPreviousPointOnRailState(const PointOnRailState* state) { m_previous = state; }
  // Extend an open rail beyond its ends, a path length at a time and at most
  // ten each way, until the plane cuts it.
  void SetAutomaticRailExtension(bool on);
  void SetPlane(const csf::Vector3d& origin, const csf::Vector3d& normal);
  // A moving plane (borrowed) at parameter t; crossings are then with its plane at t.
  void SetPlaneEvaluator(const IPlaneEvaluator* planes, double t);

  int ComputeAllIntersections();
  bool GetIntersectionAt(int i, RailCrossing* crossing);
  // The crossing matching the previous state, or the first one along the rail.
  std::optional<RailCrossing> ComputeOneIntersection(int* index);
  // The crossing with the moving plane at its parameter t (constant-rail mode).
  std::optional<RailCrossing> Evaluate(double t);
  int GetDiagnostic() const { return m_diagnostic; }
  // New state of crossing index (the caller owns it); null without one.
  // plane_from_evaluator: the plane through the point is the moving plane's.
  PointOnRailState* GetCurrentPointOnRailState(int index, bool plane_from_evaluator);

  bool GetRailExtensions(const csf::IParametricCurve** start, const csf::IParametricCurve** end) const;
  const csf::SmartCompositeCurve& GetRailCurve() const { return m_composite; }
  // The rail with its extensions; null while it has none.
  const csf::SmartCompositeCurve* GetExtendedRailCurve() const { return m_extended.get(); }
  double GetSingleIntersectionParameter() const { return m_single; }
  const csf::Vector3d& GetCurrentPlaneNormal() const { return m_plane.Normal(); }
  const csf::Plane& GetCurrentPlane() const { return m_plane; }

 private:
  const csf::IParametricCurve& Curve() const;
  void Compute();
  void Extend(int lengths);
  double Fraction(double t) const;
  double ZipKey(double t) const;
  int Choose() const;

  const PartModl::Section& m_section;
  const csf::SmartCompositeCurve& m_composite;
  csf::Plane m_plane;
  const IPlaneEvaluator* m_planes = nullptr;
  double m_planeParameter = 0.0;
  const PointOnRailState* m_previous = nullptr;
  bool m_autoExtend = false;
  std::unique_ptr<CurveExtender> m_start, m_end;
  std::unique_ptr<csf::SmartCompositeCurve> m_extended;
  // Shorter extensions that a longer one replaced: what was handed out stays valid.
  std::vector<std::unique_ptr<csf::SmartCompositeCurve>> m_retired;
  std::vector<std::unique_ptr<CurveExtender>> m_retiredEnds;
  std::vector<RailCrossing> m_crossings;
  bool m_computed = false;
  int m_diagnostic = RAIL_PLANE_NOT_COMPUTED;
  double m_single = 0.0;
};

}  // namespace PGS
}  // namespace Vorn
