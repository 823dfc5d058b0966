#pragma once
// Moving planes and frames along a path curve (kernel units): plane
// evaluators, coordinate-system evaluators, the arc-length form of a plane
// evaluator, and the search for the parameters at which the moving plane
// passes through a point.

#include <vector>

#include "curvefab/composite.h"

namespace Vorn {
namespace PGS {

// The plane at t: origin on the curve, unit normal by the evaluator's rule.
class IPlaneEvaluator {
 public:
  virtual ~IPlaneEvaluator();
  // Raises 3680101 where the rule gives no normal.
  virtual csf::Plane Evaluate(double t) const = 0;
  virtual csf::Interval GetInterval() const { return GetCurve().GetInterval(); }
  virtual const csf::IParametricCurve& GetCurve() const = 0;
  bool IsClosed() const { return GetCurve().IsClosed(); }
};

// A plane evaluator read by arc-length fraction: s in [0, 1] of the path
// length stands for the parameter at which that much of the path has run.
class PlaneEvaluatorReparam : public IPlaneEvaluator {
 public:
  // Borrows the evaluator and its composite curve.
  PlaneEvaluatorReparam(const IPlaneEvaluator& evaluator, const csf::SmartCompositeCurve& curve);
  csf::Plane Evaluate(double s) const override;
  csf::Interval GetInterval() const override;
  const csf::IParametricCurve& GetCurve() const override { return m_evaluator.GetCurve(); }
  // The parameter of the underlying evaluator after arc length l.
  double InverseArcLength(double l) const;
  double PathLength() const { return m_curve.TotalLength(); }

 private:
  const IPlaneEvaluator& m_evaluator;
  const csf::SmartCompositeCurve& m_curve;
};

struct Frame {
  csf::Vector3d origin, x, y, z;
};

// Frames along a plane evaluator: z the plane normal, x in the plane, y = z x x.
class ICoordinateSystemEvaluator {
 public:
  virtual ~ICoordinateSystemEvaluator();
  virtual Frame Evaluate(double t) const = 0;
  virtual csf::Interval GetInterval() const = 0;
  virtual bool IsClosed() const = 0;
};

// Parameters where the plane of an evaluator passes through a point:
// g(t) = n(t) . (P - C(t)) = 0.
class PlaneInterceptor {
 public:
  explicit PlaneInterceptor(const IPlaneEvaluator& evaluator) : m_evaluator(evaluator) {}
  // The root nearest the guess; false when no root has |g| within tolerance.
  bool interceptPointInSpace(double guess, const csf::Vector3d& point, double* t, double tolerance) const;
  // Every root in the evaluator's interval, in increasing t; touching: also
  // points where the plane only touches. False when there is none.
  bool interceptAllPointsInSpace(const csf::Vector3d& point, bool touching, double tolerance,
                                 std::vector<double>* roots) const;

 private:
  double Gap(const csf::Vector3d& point, double t) const;
  // The secant search from the guess; false unless it ends on a root within
  // half the domain of the guess.
  bool InterceptBySecant(double guess, const csf::Vector3d& point, double* t, double tolerance) const;
  const IPlaneEvaluator& m_evaluator;
};

class PlaneEvaluationComparator {
 public:
  PlaneEvaluationComparator(const IPlaneEvaluator& evaluator, double tolerance)
      : m_evaluator(evaluator), m_tolerance(tolerance) {}
  // Parameters by the distance of their plane's origin from the point,
  // nearest first; distances within the tolerance keep their order.
  void SortByDistanceFromOrigin(const csf::Vector3d& point, std::vector<double>* parameters) const;

 private:
  const IPlaneEvaluator& m_evaluator;
  double m_tolerance;
};

}  // namespace PGS
}  // namespace Vorn
