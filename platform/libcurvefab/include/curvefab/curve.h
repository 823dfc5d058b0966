#pragma once
// Parametric curves of the framework: a domain, a point with up to two
// derivatives at each parameter, closure and arc length, in kernel units.

#include <vector>

#include "curvefab/geometry.h"

namespace csf {

// Which member answers at a joint of a composite: 0 the one that starts at
// the parameter, 1 the one that ends there (from below), 2 the one that
// starts there (from above). A single curve ignores it.
enum ContinuitySide { CONTINUITY_SIDE_NONE = 0, CONTINUITY_SIDE_BELOW = 1, CONTINUITY_SIDE_ABOVE = 2 };

class IParametricCurve {
 public:
  virtual ~IParametricCurve();
  virtual Interval GetInterval() const = 0;
  // out[0] the point, out[k] the k-th derivative for k <= order (order 0 to 2).
  // A parameter outside the domain is evaluated on the curve's own
  // continuation where it has one, else clamped.
  virtual void Evaluate(double t, int order, ContinuitySide side, Vector3d* out) const = 0;
  // End meets start within the distance (default: the modelling tolerance).
  virtual bool IsClosed(double distance = -1.0) const;
  // Arc length over a part of the domain (Gauss-Legendre, adaptive).
  virtual double Length(const Interval& range) const;
  double Length() const { return Length(GetInterval()); }
  // Kernel curve the member stands for, 0 for framework-only geometry.
  virtual int KernelTag() const { return 0; }
  // The speed |C'| is the same everywhere (lines, circles).
  virtual bool HasConstantSpeed() const { return false; }
  // Local closest point from a start parameter (Newton on the foot condition,
  // kept in the domain); false when it does not converge.
  bool ComputeLocalClosestPoint(const Vector3d& point, double start, double* parameter, double* distance) const;

  Vector3d Point(double t) const;
  Vector3d Derivative(double t, ContinuitySide side = CONTINUITY_SIDE_NONE) const;
};

// Straight segment from p0 at t0 to p0 + (t1 - t0) d; beyond it, the same line.
class LineCurve : public IParametricCurve {
 public:
  LineCurve(const Vector3d& p0, const Vector3d& d, const Interval& domain);
  static LineCurve Between(const Vector3d& a, const Vector3d& b);  // domain [0, |b - a|], unit speed
  Interval GetInterval() const override { return m_domain; }
  void Evaluate(double t, int order, ContinuitySide side, Vector3d* out) const override;
  double Length(const Interval& range) const override;
  bool HasConstantSpeed() const override { return true; }

 private:
  Vector3d m_p0, m_d;
  Interval m_domain;
};

// A kernel curve over part of its domain, optionally run backwards: the
// domain stays the kernel interval [a, b] and t reads the kernel curve at
// a + b - t.
class KernelCurve : public IParametricCurve {
 public:
  // Raises 3680005 when the tag is no live kernel curve.
  KernelCurve(int curve, const Interval& interval, bool reversed);
  Interval GetInterval() const override { return m_interval; }
  void Evaluate(double t, int order, ContinuitySide side, Vector3d* out) const override;
  double Length(const Interval& range) const override;
  int KernelTag() const override { return m_curve; }
  bool HasConstantSpeed() const override { return m_uniform; }
  bool IsReversed() const { return m_reversed; }

 private:
  int m_curve;
  Interval m_interval;
  bool m_reversed;
  bool m_line;
  bool m_uniform;  // lines and circles: speed is constant
  double m_speed = 0.0;
};

// Smooth curve through points with given tangents (cubic Hermite pieces),
// parameterised by cumulative chord length from 0.
class HermiteCurve : public IParametricCurve {
 public:
  // Tangents are directions; they are scaled to each piece's chord. At least
  // two points, consecutive ones apart; raises 3680001 otherwise.
  HermiteCurve(const std::vector<Vector3d>& points, const std::vector<Vector3d>& tangents);
  Interval GetInterval() const override { return Interval(0.0, m_knots.back()); }
  void Evaluate(double t, int order, ContinuitySide side, Vector3d* out) const override;

 private:
  std::vector<Vector3d> m_points, m_tangents;
  std::vector<double> m_knots;
};

}  // namespace csf
