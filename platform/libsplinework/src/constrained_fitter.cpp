// The constrained least-squares curve fit: energies assembled on the knot
// vector (the smoothing integrals by Gauss-Legendre quadrature per span),
// constraint rows reduced to an independent set, and one LU factorisation
// of the saddle-point system for every coordinate.

#include "splinework/constrained_fitter.h"

#include <algorithm>
#include <cmath>

#include "numerics/bspline_basis.h"
#include "numerics/dense.h"

namespace Vorn::ModlMath {

namespace {

// Gauss-Legendre nodes and weights on [-1, 1] (Newton on the Legendre
// polynomial from the Chebyshev guesses).
void GaussLegendre(int m, std::vector<double>& x, std::vector<double>& w) {
  x.assign(static_cast<size_t>(m), 0.0);
  w.assign(static_cast<size_t>(m), 0.0);
  // The roots are symmetric about zero, so only half are computed and mirrored. For odd m the last
  // pass writes the middle node twice to the same index.
  for (int i = 0; i < (m + 1) / 2; ++i) {
    // For m = 2 the guess is about 0.588, and Newton moves it to 0.57735, with weight 1.
    double z = std::cos(M_PI * (i + 0.75) / (m + 0.5)), dp = 1.0;
    for (int it = 0; it < 100; ++it) {
      double p0 = 1.0, p1 = 0.0;
      // Three-term recurrence: after the loop p0 is the Legendre polynomial of degree m at z and
      // p1 the one of degree m - 1, which the derivative formula below needs.
      for (int k = 1; k <= m; ++k) {
        const double p2 = p1;
        p1 = p0;
        p0 = ((2.0 * k - 1.0) * z * p1 - (k - 1.0) * p2) / k;
      }
      dp = m * (z * p0 - p1) / (z * z - 1.0);
      const double step = p0 / dp;
      z -= step;
      if (std::fabs(step) <= 1e-15) break;
    }
    x[static_cast<size_t>(i)] = -z;
    x[static_cast<size_t>(m - 1 - i)] = z;
    w[static_cast<size_t>(i)] = w[static_cast<size_t>(m - 1 - i)] = 2.0 / ((1.0 - z * z) * dp * dp);
  }
}

// The basis functions non-zero at t and their derivatives up to nd:
// ders[k * order + j] belongs to control point first + j.
struct BasisAt {
  int first = 0;
  std::vector<double> ders;
};

// Evaluates at the nearest end when t lies outside the knot range, so a stray parameter acts on
// the first or last span instead of extrapolating.
BasisAt Basis(const KnotVector& knots, int n, double t, int nd) {
  const int order = knots.getDegree() + 1;
  const double a = knots.getStartParameter(), b = knots.getEndParameter();
  const double s = std::clamp(t, a, b);
  BasisAt out;
  const int span = NUM_bspline_find_span(n, order, knots.getKnots().data(), s, false);
  out.first = span - order + 1;
  out.ders.assign(static_cast<size_t>((nd + 1) * order), 0.0);
  NUM_bspline_basis_derivs(span, s, order, knots.getKnots().data(), nd, out.ders.data());
  return out;
}

// Adds weight * integral of N_j^(k) N_l^(k) over the range to the Hessian.
void AddDerivativeIntegral(const KnotVector& knots, int n, int k, double weight, std::vector<double>& hessian) {
  const int p = knots.getDegree(), order = p + 1;
  // A derivative of order above the degree is zero on every span, so there is nothing to add.
  if (k > p || weight == 0.0) return;
  std::vector<double> gx, gw;
  // p + 1 nodes integrate polynomials up to degree 2p + 1 exactly. The product of two derivatives
  // has degree 2(p - k) at most, so the result is exact up to rounding.
  GaussLegendre(order, gx, gw);
  const std::vector<double>& U = knots.getKnots();
  const double tol = knots.getDefaultKnotTol();
  for (int i = p; i < n; ++i) {
    const double lo = U[static_cast<size_t>(i)], hi = U[static_cast<size_t>(i + 1)];
    // Repeated knots make spans of no length, which contribute nothing.
    if (!(hi - lo > tol)) continue;
    const double half = 0.5 * (hi - lo), mid = 0.5 * (hi + lo);
    std::vector<double> ders(static_cast<size_t>((k + 1) * order));
    for (size_t g = 0; g < gx.size(); ++g) {
      NUM_bspline_basis_derivs(i, mid + half * gx[g], order, U.data(), k, ders.data());
      const double* d = &ders[static_cast<size_t>(k * order)];
      // The factor half comes from mapping [-1, 1] to the span. For degree 1 on knots 0 0 1 1 with
      // k = 1, both nodes give f = weight / 2 and the slopes are -1 and 1, so the block sums to
      // weight times (1, -1; -1, 1).
      const double f = weight * gw[g] * half;
      for (int a = 0; a < order; ++a)
        for (int c = 0; c < order; ++c)
          hessian[static_cast<size_t>((i - p + a) * n + (i - p + c))] += f * d[a] * d[c];
    }
  }
}

}  // namespace

// Adds the normal equations of the weighted squared distances between curve and points. The common
// factor 2 of the gradient is left out on both sides, as in the derivative integrals, so the
// energies keep their relative weights. A null point or one of the wrong dimension returns false
// with the sums partly filled; Fit then discards them.
bool CurveEnergySpringProxy::Accumulate(const KnotVector& knots, int n, int D, std::vector<double>& hessian,
                                        std::vector<double>& rhs) const {
  const double w = GetWeight();
  const int order = knots.getDegree() + 1;
  for (const CurveFitPnt* point : m_points) {
    if (!point || point->GetFitPointDimension() != D) return false;
    const BasisAt b = Basis(knots, n, point->m_parameter, 0);
    const double f = w * point->m_influence;
    const std::vector<double>& q = point->GetFitPoint();
    for (int a = 0; a < order; ++a) {
      const int ia = b.first + a;
      for (int c = 0; c < order; ++c) hessian[static_cast<size_t>(ia * n + b.first + c)] += f * b.ders[a] * b.ders[c];
      for (int d = 0; d < D; ++d) rhs[static_cast<size_t>(ia * D + d)] += f * b.ders[a] * q[static_cast<size_t>(d)];
    }
  }
  return true;
}

// Penalises the first derivative. The target is zero, so the right-hand side stays unchanged.
bool CurveEnergyStretchProxy::Accumulate(const KnotVector& knots, int n, int, std::vector<double>& hessian,
                                         std::vector<double>&) const {
  AddDerivativeIntegral(knots, n, 1, GetWeight(), hessian);
  return true;
}

// Penalises the second derivative, which adds nothing for curves of degree 1.
bool CurveEnergyBendProxy::Accumulate(const KnotVector& knots, int n, int, std::vector<double>& hessian,
                                      std::vector<double>&) const {
  AddDerivativeIntegral(knots, n, 2, GetWeight(), hessian);
  return true;
}

// Appends one row of n coefficients and D values: the same row holds for each coordinate, only the
// value differs. All FillRows methods must keep this layout, because Fit derives the row count
// from the size of rows.
bool CurveConstraintPoint::FillRows(const KnotVector& knots, int n, int D, std::vector<double>& rows,
                                    std::vector<double>& values) const {
  // The clamp in Basis lets NaN through, so the parameter has to be tested here.
  if (static_cast<int>(m_point.size()) != D || !std::isfinite(m_parameter)) return false;
  const BasisAt b = Basis(knots, n, m_parameter, 0);
  std::vector<double> row(static_cast<size_t>(n), 0.0);
  for (int a = 0; a <= knots.getDegree(); ++a) row[static_cast<size_t>(b.first + a)] = b.ders[static_cast<size_t>(a)];
  rows.insert(rows.end(), row.begin(), row.end());
  values.insert(values.end(), m_point.begin(), m_point.end());
  return true;
}

bool CurveConstraintSameControlPoint::FillRows(const KnotVector&, int n, int D, std::vector<double>& rows,
                                               std::vector<double>& values) const {
  if (m_i < 0 || m_j < 0 || m_i >= n || m_j >= n || m_dimension != D) return false;
  std::vector<double> row(static_cast<size_t>(n), 0.0);
  // For n = 4, m_i = 0 and m_j = 3 the row is 1 0 0 -1 with values 0, which makes the end poles
  // equal. Adding and subtracting lets equal indices cancel to a zero row, which Fit drops.
  row[static_cast<size_t>(m_i)] += 1.0;
  row[static_cast<size_t>(m_j)] -= 1.0;
  rows.insert(rows.end(), row.begin(), row.end());
  values.insert(values.end(), static_cast<size_t>(D), 0.0);
  return true;
}

CurveConstrainedFitter::CurveConstrainedFitter(const BSplineCurve* start) { SetStartCurve(start); }

CurveConstrainedFitter::~CurveConstrainedFitter() { delete m_start; }

// The fitter owns a copy, so the caller's curve may go away. Null clears the start curve and makes
// Fit return null.
void CurveConstrainedFitter::SetStartCurve(const BSplineCurve* start) {
  delete m_start;
  m_start = start ? new BSplineCurve(*start) : nullptr;
}

// Only the pointer is kept and the destructor does not delete it, so the energy must live until
// the last Fit. The same holds for constraints.
void CurveConstrainedFitter::AddQuadraticEnergy(const CurveQuadraticEnergy* energy) {
  if (energy) m_energies.push_back(energy);
}

void CurveConstrainedFitter::AddConstraint(const CurveLinearConstraint* constraint) {
  if (constraint) m_constraints.push_back(constraint);
}

// Removes one entry per call; a constraint added twice remains once.
bool CurveConstrainedFitter::RemoveConstraint(const CurveLinearConstraint* constraint) {
  const auto it = std::find(m_constraints.begin(), m_constraints.end(), constraint);
  if (it == m_constraints.end()) return false;
  m_constraints.erase(it);
  return true;
}

// Minimises the summed energies over the poles under the constraint rows. The start curve supplies
// only knots, pole count and dimension; its pole positions do not enter. The result is a new
// non-rational curve owned by the caller, or null on failure.
BSplineCurve* CurveConstrainedFitter::Fit() const {
  if (!m_start || m_energies.empty()) return nullptr;
  const KnotVector& knots = m_start->getKnotVector();
  const int n = m_start->getNumCp(), D = m_start->getDimension();
  if (!knots.selfCheck() || n < 1 || D < 1 || knots.getSize() != n + knots.getDegree() + 1) return nullptr;
  std::vector<double> hessian(static_cast<size_t>(n * n), 0.0), rhs(static_cast<size_t>(n * D), 0.0);
  for (const CurveQuadraticEnergy* e : m_energies)
    if (!e->Accumulate(knots, n, D, hessian, rhs)) return nullptr;
  std::vector<double> rows, values;
  for (const CurveLinearConstraint* c : m_constraints)
    if (!c->FillRows(knots, n, D, rows, values)) return nullptr;
  // Keep the rows independent of the ones before (Gram-Schmidt on copies).
  const int all = static_cast<int>(rows.size()) / std::max(n, 1);
  std::vector<int> kept;
  std::vector<std::vector<double>> basis;
  for (int r = 0; r < all; ++r) {
    // Reduces a copy, because the original row is needed later with its matching values.
    std::vector<double> v(rows.begin() + r * n, rows.begin() + (r + 1) * n);
    double norm = 0;
    for (double x : v) norm += x * x;
    norm = std::sqrt(norm);
    for (const std::vector<double>& q : basis) {
      double d = 0;
      for (int j = 0; j < n; ++j) d += v[static_cast<size_t>(j)] * q[static_cast<size_t>(j)];
      for (int j = 0; j < n; ++j) v[static_cast<size_t>(j)] -= d * q[static_cast<size_t>(j)];
    }
    double rest = 0;
    for (double x : v) rest += x * x;
    rest = std::sqrt(rest);
    // The remainder is compared with the row's own length, so scaling a row does not change the
    // decision. After 1 0 -1, the row 2 0 -2 leaves nothing and is skipped together with its
    // values. Dependent rows would make the system singular.
    if (!(norm > 0) || !(rest > 1e-10 * norm)) continue;
    for (double& x : v) x /= rest;
    basis.push_back(std::move(v));
    kept.push_back(r);
  }
  const int m = static_cast<int>(kept.size()), size = n + m;
  // Layout: the Hessian at top left, constraint rows below, their transpose at the right and zeros
  // in the corner. The m extra unknowns are Lagrange multipliers. Six poles and two kept rows give
  // an 8 by 8 system.
  std::vector<double> a(static_cast<size_t>(size * size), 0.0), b(static_cast<size_t>(size * D), 0.0);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) a[static_cast<size_t>(i * size + j)] = hessian[static_cast<size_t>(i * n + j)];
    for (int d = 0; d < D; ++d) b[static_cast<size_t>(i * D + d)] = rhs[static_cast<size_t>(i * D + d)];
  }
  for (int k = 0; k < m; ++k) {
    const int r = kept[static_cast<size_t>(k)];
    for (int j = 0; j < n; ++j) {
      const double x = rows[static_cast<size_t>(r * n + j)];
      a[static_cast<size_t>((n + k) * size + j)] = x;
      a[static_cast<size_t>(j * size + n + k)] = x;
    }
    for (int d = 0; d < D; ++d) b[static_cast<size_t>((n + k) * D + d)] = values[static_cast<size_t>(r * D + d)];
  }
  // Fails when the energies and constraints do not determine every pole, for instance with too few
  // points and no smoothing.
  if (!Math::lu_solve_system(size, a.data(), D, b.data(), Math::PivotTolerance{1e-15, 0.0})) return nullptr;
  std::vector<std::vector<double>> points(static_cast<size_t>(n));
  // The solution replaces b; its first n rows are the poles, and the multipliers after them are
  // not used.
  for (int i = 0; i < n; ++i) {
    points[static_cast<size_t>(i)].assign(b.begin() + i * D, b.begin() + (i + 1) * D);
    for (double x : points[static_cast<size_t>(i)])
      if (!std::isfinite(x)) return nullptr;
  }
  return new BSplineCurve(knots, ControlPolygon(points));
}

}  // namespace Vorn::ModlMath
