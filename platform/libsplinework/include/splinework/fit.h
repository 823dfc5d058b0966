#pragma once
// Curve fitting: fit points, parameterizers, contact constraints, the
// tolerance approximator and the status of the last tolerance-based fit.
// Lengths are whatever the caller passes; nothing here scales.

#include <vector>

#include "splinework/curve.h"

namespace Vorn {
namespace ModlMath {

// A point to fit, of any dimension, with what the fitters and knot
// refiners read of it: its parameter, its influence in a data term, the
// multiplicity of the knot wanted at it and the deviations found there by
// the last check with their tolerances (one slot per measure; a slot whose
// deviation exceeds its tolerance marks the point as failing).
class CurveFitPnt {
 public:
  explicit CurveFitPnt(const std::vector<double>& point) : m_point(point) {}
  virtual ~CurveFitPnt() = default;

  const std::vector<double>& GetFitPoint() const { return m_point; }
  int GetFitPointDimension() const { return static_cast<int>(m_point.size()); }
  void ScaleFitPointCoordinates(double factor) {
    for (double& c : m_point) c *= factor;
  }

  double GetParameter() const { return m_parameter; }
  void SetParameter(double t) { m_parameter = t; }
  double GetInfluence() const { return m_influence; }
  void SetInfluence(double influence) { m_influence = influence; }
  // 0: no knot wanted at this point.
  int GetKnotMultiplicity() const { return m_knotMultiplicity; }
  void SetKnotMultiplicity(int multiplicity) { m_knotMultiplicity = multiplicity; }

  // The slots are zero-filled when sized; an index out of range is ignored
  // by the setters and reads 0.
  void SetDeviationDimension(int n);
  void SetToleranceDimension(int n);
  int GetDeviationDimension() const { return static_cast<int>(m_deviations.size()); }
  int GetToleranceDimension() const { return static_cast<int>(m_tolerances.size()); }
  void SetDeviationValue(int i, double value);
  void SetToleranceValue(int i, double value);
  double GetDeviationValue(int i) const;
  double GetToleranceValue(int i) const;
  // The largest deviation over tolerance of the slots that have a positive
  // tolerance (0 without any): above 1 the point fails its check.
  double GetLargestDeviationRatio() const;

  // The fit parameter, read and written directly by parameterizers.
  double m_parameter = 0.0;
  // Weight of the point in a data term.
  double m_influence = 1.0;
  int m_knotMultiplicity = 0;

 private:
  std::vector<double> m_point;
  std::vector<double> m_deviations;
  std::vector<double> m_tolerances;
};

class ICurveFitParameterizer {
 public:
  enum FitParameterizationStatus { Success = 0, Failure = 1 };
  virtual ~ICurveFitParameterizer() = default;
  // Writes a parameter into every point; on failure the parameters stay.
  virtual FitParameterizationStatus Parameterize(int iteration, const BSplineCurve* current,
                                                 std::vector<CurveFitPnt*>& points) = 0;
};

// Cumulative chord lengths mapped onto the curve's interval (borrowed).
class ChordLengthParameterizer : public ICurveFitParameterizer {
 public:
  explicit ChordLengthParameterizer(const AbsCurve* curve) : m_curve(curve) {}
  FitParameterizationStatus Parameterize(int iteration, const BSplineCurve* current,
                                         std::vector<CurveFitPnt*>& points) override;

 private:
  const AbsCurve* m_curve;
};

// Parameters of the points' feet on a source kernel curve (closest point, or
// along a direction when one is given), mapped from the source's interval
// onto the working kernel curve's. Kernel tags are borrowed.
class VxFitPntParameterizer : public ICurveFitParameterizer {
 public:
  VxFitPntParameterizer(int working_curve, int source_curve) : m_working(working_curve), m_source(source_curve) {}
  VxFitPntParameterizer(int working_curve, int source_curve, const double direction[3]);
  FitParameterizationStatus Parameterize(int iteration, const BSplineCurve* current,
                                         std::vector<CurveFitPnt*>& points) override;

 private:
  int m_working;
  int m_source;
  bool m_has_direction = false;
  double m_direction[3] = {0, 0, 0};
};

// A condition on the fitted curve at a parameter: position (order 0), plus
// the tangent direction (1), plus the curvature (2). A tangent's length is
// not imposed.
class ICurveContactConstraint {
 public:
  virtual ~ICurveContactConstraint() = default;
  virtual int GetOrderOfContact() const = 0;
  virtual double GetParameter() const = 0;
  virtual const std::vector<double>& GetPoint() const = 0;
};

class FixedCurveG0Contact : public ICurveContactConstraint {
 public:
  FixedCurveG0Contact(const std::vector<double>& point, double parameter) : m_point(point), m_parameter(parameter) {}
  int GetOrderOfContact() const override { return 0; }
  double GetParameter() const override { return m_parameter; }
  const std::vector<double>& GetPoint() const override { return m_point; }

 private:
  std::vector<double> m_point;
  double m_parameter;
};

class FixedCurveG1Contact : public FixedCurveG0Contact {
 public:
  FixedCurveG1Contact(const std::vector<double>& tangent, const std::vector<double>& point, double parameter)
      : FixedCurveG0Contact(point, parameter), m_tangent(tangent) {}
  int GetOrderOfContact() const override { return 1; }
  const std::vector<double>& GetTangent() const { return m_tangent; }

 private:
  std::vector<double> m_tangent;
};

class FixedCurveG2Contact : public FixedCurveG1Contact {
 public:
  FixedCurveG2Contact(const std::vector<double>& point, const std::vector<double>& tangent,
                      const std::vector<double>& normal, double curvature, double parameter)
      : FixedCurveG1Contact(tangent, point, parameter), m_normal(normal), m_curvature(curvature) {}
  int GetOrderOfContact() const override { return 2; }
  const std::vector<double>& GetNormal() const { return m_normal; }
  double GetCurvature() const { return m_curvature; }

 private:
  std::vector<double> m_normal;
  double m_curvature;
};

// End constraints of a curve (borrowed) up to a continuity (0 position, 1
// tangent, 2 curvature); GetConstraints appends new objects the caller
// deletes. A curve that cannot be evaluated at an end adds nothing there.
class AbsCurveEndpointConstraintBuilder {
 public:
  AbsCurveEndpointConstraintBuilder(const AbsCurve* curve, int continuity) : m_curve(curve), m_continuity(continuity) {}
  virtual ~AbsCurveEndpointConstraintBuilder() = default;
  void GetConstraints(std::vector<ICurveContactConstraint*>& constraints) const;

 private:
  const AbsCurve* m_curve;
  int m_continuity;
};

// End constraints of an edge's trimmed curve whose source is a kernel curve
// projected along a direction (or along face normals). The ends and
// derivatives are those of the trimmed curve; the source and direction name
// where it came from.
class VxEndpointConstraintBuilder {
 public:
  VxEndpointConstraintBuilder(int source_curve, int edge, const AbsCurve* trimmed, const double direction[3],
                              int continuity);
  VxEndpointConstraintBuilder(int source_curve, int edge, const AbsCurve* trimmed, int continuity);
  virtual ~VxEndpointConstraintBuilder() = default;
  void GetConstraints(std::vector<ICurveContactConstraint*>& constraints) const;

 private:
  int m_source;
  int m_edge;
  const AbsCurve* m_trimmed;
  int m_continuity;
};

class TolBasedCurveFitter {
 public:
  // 0 within tolerance, 1 some curves do not meet it, 2 no curve made.
  enum FitResultStatus { WithinTolerance = 0, OutOfTolerance = 1, NoResult = 2 };
};

// The outcome of the last tolerance-based fit, overwritten by every fit.
class TolBasedCurveFitterStatus {
 public:
  static TolBasedCurveFitterStatus* GetStatus();
  void GetResult(TolBasedCurveFitter::FitResultStatus& status, double& deviation, double where[3]) const;
  void SetResult(TolBasedCurveFitter::FitResultStatus status, double deviation, const double where[3]);

 private:
  TolBasedCurveFitterStatus() = default;
  TolBasedCurveFitter::FitResultStatus m_status = TolBasedCurveFitter::WithinTolerance;
  double m_deviation = 0.0;
  double m_where[3] = {0, 0, 0};
};

// Least-squares B-spline approximation within a tolerance. With the flag
// clear, degrees from the minimum (the maximum when below 1) to the maximum
// and segment counts up to the maximum are tried, fewest poles first, until
// one fit is within tolerance; with the flag set the maximum degree and
// segment count are used as given. A template curve fixes degree and knots.
// Results are new curves over the input's parameter range (the fit points'
// parameter range), or null.
class AbsCurveTolApproximator {
 public:
  AbsCurveTolApproximator(int min_degree, int max_degree, int max_segments, bool fixed);
  AbsCurveTolApproximator(int degree, int segments);
  AbsCurveTolApproximator(const BSplineCurve* knot_template, bool fixed);
  virtual ~AbsCurveTolApproximator();
  AbsCurveTolApproximator(const AbsCurveTolApproximator&) = delete;
  AbsCurveTolApproximator& operator=(const AbsCurveTolApproximator&) = delete;

  // The seam continuity of a closed result (-1 open).
  void SetPeriodicity(int periodicity) { m_periodicity = periodicity; }
  // Borrowed; null for the input's own parameters.
  void SetParameterizer(ICurveFitParameterizer* parameterizer) { m_parameterizer = parameterizer; }

  BSplineCurve* Approximate(const AbsCurve* curve, const std::vector<ICurveContactConstraint*>& constraints,
                            double tolerance);
  BSplineCurve* Approximate(const AbsCurve* curve, double tolerance);
  BSplineCurve* Approximate(std::vector<CurveFitPnt*>& points, const std::vector<ICurveContactConstraint*>& constraints,
                            const AbsCurve* initial, double tolerance);

 private:
  // sampled: the points are samples of a curve, dense enough for the largest
  // layout; smaller layouts are fitted to a share of them.
  BSplineCurve* Run(std::vector<CurveFitPnt*>& points, const std::vector<ICurveContactConstraint*>& constraints,
                    double start, double end, double tolerance, bool sampled);

  int m_min_degree;
  int m_max_degree;
  int m_max_segments;
  bool m_fixed;
  BSplineCurve* m_template = nullptr;
  int m_periodicity = -1;
  ICurveFitParameterizer* m_parameterizer = nullptr;
};

}  // namespace ModlMath
}  // namespace Vorn
