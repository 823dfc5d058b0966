#pragma once
// Curve searches and pieces the face blend uses: a general matrix with a
// Gaussian solve, kernel curves joined end to end as one evaluable curve,
// the closest point on a curve refined from samples, the point at a chord
// length from another point, and end constraints of a curve.

#include <vector>

#include "splinework/curve.h"
#include "splinework/fit.h"

namespace Vorn {
namespace ModlMath {

// A dense matrix of rows x columns, row by row.
class GeneralMatrix {
 public:
  GeneralMatrix(int rows, int columns) : m_rows(rows), m_columns(columns), m_data(size_t(rows * columns), 0.0) {}
  int Rows() const { return m_rows; }
  int Columns() const { return m_columns; }
  double& operator()(int i, int j) { return m_data[size_t(i * m_columns + j)]; }
  double operator()(int i, int j) const { return m_data[size_t(i * m_columns + j)]; }
  // Solves A x = b (square A, partial pivoting); false, x untouched, for a
  // singular or non-square matrix or a b of another size.
  bool GaussSolve(const std::vector<double>& b, std::vector<double>& x) const;

 private:
  int m_rows, m_columns;
  std::vector<double> m_data;
};

// Kernel curves (borrowed) joined end to end: curve i runs over [i, i + 1]
// of the joined parameter, mapped linearly from its own interval.
class VxConnectedCurves : public AbsCurve {
 public:
  explicit VxConnectedCurves(const std::vector<int>& curves) : m_curves(curves) {}
  bool evaluate(int n, double t, int side, std::vector<std::vector<double>>& out) const override;
  void GetInterval(double& start, double& end) const override;
  int Count() const { return int(m_curves.size()); }

 private:
  std::vector<int> m_curves;
};

class CrvClosestPntRefiner {
 public:
  explicit CrvClosestPntRefiner(const AbsCurve* curve) : m_curve(curve) {}
  // The parameter of the curve's point nearest the point: the best of
  // samples, refined by Newton steps on the squared distance; false when
  // the curve cannot be evaluated.
  bool QuickSearching(const double point[3], double& t, double* distance = nullptr) const;

 private:
  const AbsCurve* m_curve;
};

// The parameter after t0 at which the curve's point is the chord length
// away from the point at t0.
class ChordLengthFinder {
 public:
  explicit ChordLengthFinder(const AbsCurve* curve) : m_curve(curve) {}
  // From samples forward of t0, then bisection on the chord; false when
  // the curve never gets that far.
  bool QuickSearching(double t0, double chord, double& t) const;
  // The first parameter after t0 where the curve meets the sphere of the
  // radius about the centre; false when it does not.
  bool CircleIntersection(const double centre[3], double radius, double t0, double& t) const;

 private:
  const AbsCurve* m_curve;
};

// End constraints of the curve up to the continuity (0 position, 1
// tangent, 2 curvature), appended as new objects the caller deletes.
void CreateCurveEndpointConstraints(const AbsCurve* curve, int continuity,
                                    std::vector<ICurveContactConstraint*>& constraints);

}  // namespace ModlMath
}  // namespace Vorn
