#pragma once
// Constrained least-squares fitting of a B-spline curve of any dimension D
// on a fixed knot vector: the control points minimise a sum of quadratic
// energies (a weighted data term and first- and second-derivative
// smoothing) subject to linear equality constraints on the control points
// (a point reached at a parameter, two control points equal). The energies
// act alike on every coordinate and every constraint holds in every
// coordinate, so the whole fit is one linear system factored once and
// solved for the D right-hand columns together.
//
// Energies and constraints are borrowed: the fitter keeps pointers until
// they are removed; the caller deletes them.

#include <vector>

#include "splinework/curve.h"
#include "splinework/fit.h"

namespace Vorn {
namespace ModlMath {

// A quadratic energy of the control points P (n of them, D coordinates):
// E(P) = sum over coordinates of x^T H x - 2 x^T r + const, with the same H
// for every coordinate. Accumulate adds the weight times H (n x n, row by
// row) and times r (n rows of D columns); false when the energy cannot be
// formed on the knot vector (its data do not have D coordinates).
class CurveQuadraticEnergy {
 public:
  explicit CurveQuadraticEnergy(double weight) : m_weight(weight) {}
  virtual ~CurveQuadraticEnergy() = default;
  double GetWeight() const { return m_weight; }
  void SetWeight(double weight) { m_weight = weight; }
  virtual bool Accumulate(const KnotVector& knots, int n, int D, std::vector<double>& hessian,
                          std::vector<double>& rhs) const = 0;

 private:
  double m_weight;
};

// Data term: sum over the data points of influence * |C(t) - P|^2 at each
// point's parameter. The points are borrowed (SetDataPoints copies the
// pointers); points outside the knot range count at the nearest end.
class CurveEnergySpringProxy : public CurveQuadraticEnergy {
 public:
  explicit CurveEnergySpringProxy(double weight) : CurveQuadraticEnergy(weight) {}
  void SetDataPoints(const std::vector<CurveFitPnt*>& points) { m_points = points; }
  const std::vector<CurveFitPnt*>& GetDataPoints() const { return m_points; }
  bool Accumulate(const KnotVector& knots, int n, int D, std::vector<double>& hessian,
                  std::vector<double>& rhs) const override;

 private:
  std::vector<CurveFitPnt*> m_points;
};

// Stretch: the integral of |C'(t)|^2 over the knot range.
class CurveEnergyStretchProxy : public CurveQuadraticEnergy {
 public:
  explicit CurveEnergyStretchProxy(double weight) : CurveQuadraticEnergy(weight) {}
  bool Accumulate(const KnotVector& knots, int n, int D, std::vector<double>& hessian,
                  std::vector<double>& rhs) const override;
};

// Bend: the integral of |C''(t)|^2 over the knot range (0 for degree 1).
class CurveEnergyBendProxy : public CurveQuadraticEnergy {
 public:
  explicit CurveEnergyBendProxy(double weight) : CurveQuadraticEnergy(weight) {}
  bool Accumulate(const KnotVector& knots, int n, int D, std::vector<double>& hessian,
                  std::vector<double>& rhs) const override;
};

// A linear equality constraint on the control points: rows a (n values
// each) and values b (D each) with a . P = b in every coordinate. FillRows
// appends GetRowCount() rows; false when the constraint does not fit the
// curve (an index out of range, data of another dimension).
class CurveLinearConstraint {
 public:
  virtual ~CurveLinearConstraint() = default;
  virtual int GetRowCount() const = 0;
  virtual bool FillRows(const KnotVector& knots, int n, int D, std::vector<double>& rows,
                        std::vector<double>& values) const = 0;
};

// The curve passes through the point at the parameter.
class CurveConstraintPoint : public CurveLinearConstraint {
 public:
  CurveConstraintPoint(const std::vector<double>& point, double parameter) : m_point(point), m_parameter(parameter) {}
  const std::vector<double>& GetPoint() const { return m_point; }
  double GetParameter() const { return m_parameter; }
  int GetRowCount() const override { return 1; }
  bool FillRows(const KnotVector& knots, int n, int D, std::vector<double>& rows,
                std::vector<double>& values) const override;

 private:
  std::vector<double> m_point;
  double m_parameter;
};

// Control point i equals control point j over D coordinates (the wrapped
// poles of a periodic curve).
class CurveConstraintSameControlPoint : public CurveLinearConstraint {
 public:
  CurveConstraintSameControlPoint(int i, int j, int D) : m_i(i), m_j(j), m_dimension(D) {}
  int GetRowCount() const override { return 1; }
  bool FillRows(const KnotVector& knots, int n, int D, std::vector<double>& rows,
                std::vector<double>& values) const override;

 private:
  int m_i;
  int m_j;
  int m_dimension;
};

// Minimises the sum of the energies subject to the constraints, through the
// saddle-point (KKT) system [H A^T; A 0] [P; l] = [r; b] factored once (LU
// with partial pivoting) and solved for all D columns. Constraint rows that
// depend on earlier ones (a point constrained twice) are dropped, so
// repeated constraints are harmless; the first of two contradicting ones
// holds.
class CurveConstrainedFitter {
 public:
  CurveConstrainedFitter() = default;
  // Works on a copy of the start curve: its knot vector and dimension are
  // the result's, its control points only the shape of the unknowns.
  explicit CurveConstrainedFitter(const BSplineCurve* start);
  virtual ~CurveConstrainedFitter();
  CurveConstrainedFitter(const CurveConstrainedFitter&) = delete;
  CurveConstrainedFitter& operator=(const CurveConstrainedFitter&) = delete;

  void SetStartCurve(const BSplineCurve* start);
  void AddQuadraticEnergy(const CurveQuadraticEnergy* energy);
  void AddConstraint(const CurveLinearConstraint* constraint);
  // False when the constraint is not held.
  bool RemoveConstraint(const CurveLinearConstraint* constraint);
  int GetConstraintCount() const { return static_cast<int>(m_constraints.size()); }

  // A new non-rational curve on the start curve's knots, or null: no start
  // curve, a knot vector that fails its check, no energy, an energy or a
  // constraint that does not fit, or a singular system.
  BSplineCurve* Fit() const;

 private:
  BSplineCurve* m_start = nullptr;
  std::vector<const CurveQuadraticEnergy*> m_energies;
  std::vector<const CurveLinearConstraint*> m_constraints;
};

}  // namespace ModlMath
}  // namespace Vorn
