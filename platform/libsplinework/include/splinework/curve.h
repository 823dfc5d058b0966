#pragma once
// Evaluable curves and surfaces, and B-spline curves of any dimension.

#include <vector>

#include "splinework/control_polygon.h"
#include "splinework/knot_vector.h"

namespace Vorn {
namespace ModlMath {

class AbsCurve {
 public:
  virtual ~AbsCurve();
  // out[0] the position, out[k] the k-th derivative, k = 1..n. side 1
  // evaluates a knot as the end of the span before it. False when the curve
  // cannot be evaluated there.
  virtual bool evaluate(int n, double t, int side, std::vector<std::vector<double>>& out) const = 0;
  virtual void GetInterval(double& start, double& end) const = 0;
  virtual bool IsClosed() const;
  virtual bool IsPeriodic() const { return false; }
};

class AbsSurface {
 public:
  virtual ~AbsSurface();
  // For each request k the derivative d^(u[k] + v[k]) S / du^u[k] dv^v[k]
  // at (u, v), 3 doubles each into results; the unit normal when asked.
  virtual bool Eval(double u, double v, const std::vector<int>& u_orders, const std::vector<int>& v_orders,
                    std::vector<double>& results, double* normal) const = 0;
  virtual bool AskUvBox(double u_range[2], double v_range[2]) const = 0;
};

class BSplineCurve : public AbsCurve {
 public:
  BSplineCurve(const KnotVector& knots, const ControlPolygon& polygon);
  ~BSplineCurve() override = default;
  BSplineCurve(const BSplineCurve&) = default;
  BSplineCurve& operator=(const BSplineCurve&) = default;

  const KnotVector& getKnotVector() const { return m_knots; }
  const ControlPolygon& getControlPolygon() const { return m_polygon; }
  int getNumCp() const { return m_polygon.getSize(); }
  int getDimension() const { return m_polygon.getDimension(); }
  int getDegree() const { return m_knots.getDegree(); }
  bool isRational() const { return m_polygon.isRational(); }
  const std::vector<double>& getControlPoint(int i) const { return m_polygon.getControlPoint(i); }
  std::vector<double> getHomogeneousControlPoint(int i) const { return m_polygon.getHomogeneousControlPoint(i); }

  bool evaluate(int n, double t, int side, std::vector<std::vector<double>>& out) const override;
  void GetInterval(double& start, double& end) const override;
  bool IsPeriodic() const override { return m_knots.isPeriodic(); }
  // Reverses the direction in place over the same range.
  void reverse();
  // Raises the degree by times (> 0) without changing the curve: every
  // distinct knot's multiplicity grows by times and the poles (homogeneous
  // for a rational curve) interpolate the curve at the new Greville
  // points. False, the curve unchanged, for an invalid curve or times < 1.
  bool elevateDegree(int times);
  // Knots, poles and weights agree: size = poles + degree + 1.
  bool selfCheck() const;

 private:
  KnotVector m_knots;
  ControlPolygon m_polygon;
};

}  // namespace ModlMath
}  // namespace Vorn
