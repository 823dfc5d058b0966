// B-spline curves of any dimension: evaluation with derivatives (rational
// ones through their homogeneous form) and reversal.

#include <algorithm>
#include <cmath>

#include "numerics/bspline_basis.h"
#include "numerics/dense.h"
#include "splinework/curve.h"

namespace Vorn::ModlMath {

AbsCurve::~AbsCurve() = default;
AbsSurface::~AbsSurface() = default;

// Compares positions only, within an absolute distance of 1e-9, so a closed curve may still have a
// corner at the seam. A curve that can't be evaluated at either end counts as not closed.
bool AbsCurve::IsClosed() const {
  double a = 0, b = 0;
  GetInterval(a, b);
  std::vector<std::vector<double>> pa, pb;
  if (!evaluate(0, a, 0, pa) || !evaluate(0, b, 1, pb)) return false;
  double d = 0;
  for (size_t i = 0; i < pa[0].size(); ++i) d += (pa[0][i] - pb[0][i]) * (pa[0][i] - pb[0][i]);
  return std::sqrt(d) <= 1e-9;
}

BSplineCurve::BSplineCurve(const KnotVector& knots, const ControlPolygon& polygon)
    : m_knots(knots), m_polygon(polygon) {}

void BSplineCurve::GetInterval(double& start, double& end) const {
  start = m_knots.getStartParameter();
  end = m_knots.getEndParameter();
}

// The count rule ties the two members together: degree 3 with five poles needs nine knots.
// evaluate and elevateDegree rely on it before they index poles from a knot span.
bool BSplineCurve::selfCheck() const {
  return m_knots.selfCheck() && m_polygon.selfCheck() && m_knots.getSize() == getNumCp() + getDegree() + 1;
}

namespace {

// Before each step b is itself a binomial coefficient, so the division leaves no remainder: for n
// = 4, k = 2 it runs 1, 3, 6.
double Binomial(int n, int k) {
  double b = 1.0;
  for (int i = 1; i <= k; ++i) b = b * (n - k + i) / i;
  return b;
}

}  // namespace

bool BSplineCurve::evaluate(int n, double t, int side, std::vector<std::vector<double>>& out) const {
  // Cleared before the checks, so out is empty after a failure.
  out.clear();
  const int p = getDegree(), dim = getDimension();
  if (n < 0 || !selfCheck() || !std::isfinite(t)) return false;
  const std::vector<double>& U = m_knots.getKnots();
  // The side matters at a knot, where the spans on either side can give different derivatives.
  const int span = m_knots.FindSpan(t, side);
  // Basis derivatives above the degree are zero, so they are not computed and their rows in h stay
  // zero.
  const int nd = std::min(n, p), order = p + 1;
  // Basis derivatives: ders[k * order + j] the k-th of basis span - p + j.
  double small[64];
  std::vector<double> large;
  double* ders = small;
  // Low degrees fit the stack buffer, for example a cubic with three derivatives at 16 values.
  // Only larger requests allocate.
  if ((nd + 1) * order > 64) {
    large.resize(static_cast<size_t>((nd + 1) * order));
    ders = large.data();
  }
  NUM_bspline_basis_derivs(span, t, order, U.data(), nd, ders);
  const bool rational = isRational();
  const int hd = rational ? dim + 1 : dim;
  // Derivatives of the (homogeneous) curve, hd values each.
  std::vector<double> h(static_cast<size_t>((n + 1) * hd), 0.0);
  for (int k = 0; k <= nd; ++k)
    for (int j = 0; j <= p; ++j) {
      const int index = span - p + j;
      const double w = m_polygon.getWeight(index);
      const std::vector<double>& c = m_polygon.getControlPoint(index);
      const double b = ders[k * order + j];
      double* hk = &h[static_cast<size_t>(k * hd)];
      for (int d = 0; d < dim; ++d) hk[d] += b * c[d] * (rational ? w : 1.0);
      if (rational) hk[dim] += b * w;
    }
  out.assign(static_cast<size_t>(n + 1), std::vector<double>(static_cast<size_t>(dim), 0.0));
  if (!rational) {
    for (int k = 0; k <= n; ++k)
      for (int d = 0; d < dim; ++d) out[k][d] = h[static_cast<size_t>(k * hd + d)];
    return true;
  }
  // C(k) = (A(k) - sum_{i=1..k} binom(k, i) w(i) C(k - i)) / w(0).
  const double w0 = h[static_cast<size_t>(dim)];
  // Without this the division below would give infinities or NaN. The negated form catches a NaN
  // weight as well.
  if (!(std::fabs(w0) > 0.0)) {
    out.clear();
    return false;
  }
  // The orders must rise from 0, because each one uses the finished lower ones: the first
  // derivative is (A(1) - w(1) C(0)) / w(0). The loop runs to n and not to the degree, since a
  // quotient can have nonzero derivatives above it.
  for (int k = 0; k <= n; ++k)
    for (int d = 0; d < dim; ++d) {
      double v = h[static_cast<size_t>(k * hd + d)];
      for (int i = 1; i <= k; ++i) v -= Binomial(k, i) * h[static_cast<size_t>(i * hd + dim)] * out[k - i][d];
      out[k][d] = v / w0;
    }
  return true;
}

void BSplineCurve::reverse() {
  std::vector<double> k = m_knots.getKnots();
  // Both ends are read before the knot vector is replaced, as the mirror below needs the old ones.
  const double s = m_knots.getStartParameter(), e = m_knots.getEndParameter();
  std::reverse(k.begin(), k.end());
  // Reversing the order and mirroring the values together keep the knots ascending over the same
  // range: at degree 1, 0, 0, 1, 3, 3 becomes 0, 0, 2, 3, 3.
  for (double& x : k) x = s + e - x;
  m_knots.setKnotVector(k);
  std::vector<std::vector<double>> points = m_polygon.getControlPoints();
  std::vector<double> weights = m_polygon.getWeights();
  std::reverse(points.begin(), points.end());
  // Weights must turn with their poles. An empty list stays empty, so a non-rational curve stays
  // non-rational.
  std::reverse(weights.begin(), weights.end());
  m_polygon = ControlPolygon(points, weights);
}

// Works by interpolation: the old curve also belongs to the spline space of the higher degree, so
// matching it at as many points as there are new poles gives the same curve up to rounding. The
// members change only at the end, so a failure leaves the curve as it was.
bool BSplineCurve::elevateDegree(int times) {
  if (times < 1 || !selfCheck()) return false;
  const int p = getDegree(), q = p + times, dim = getDimension();
  const bool rational = isRational();
  const int hd = rational ? dim + 1 : dim;
  // New knots: every distinct knot's multiplicity raised by times.
  const std::vector<double> distinct = m_knots.getDistinctKnots();
  std::vector<double> knots;
  for (int i = 0; i < static_cast<int>(distinct.size()); ++i)
    knots.insert(knots.end(), static_cast<size_t>(m_knots.getMultiplicity(i) + times), distinct[static_cast<size_t>(i)]);
  // One step up from degree 2 on 0, 0, 0, 1, 1, 1 gives eight knots at degree 3, hence 8 - 3 - 1 =
  // 4 poles.
  const int n = static_cast<int>(knots.size()) - q - 1;
  if (n < q + 1) return false;
  // Collocation at the Greville points of the new knots, in homogeneous form.
  std::vector<double> a(static_cast<size_t>(n * n), 0.0), b(static_cast<size_t>(n * hd), 0.0);
  std::vector<double> basis(static_cast<size_t>(q + 1));
  const std::vector<double>& U = m_knots.getKnots();
  for (int k = 0; k < n; ++k) {
    // The sample is the mean of the q knots after knot k. For degree 3 on a single span from 0 to
    // 1 the samples are 0, 1/3, 2/3 and 1.
    double t = 0;
    for (int j = 1; j <= q; ++j) t += knots[static_cast<size_t>(k + j)];
    t /= q;
    const int span = NUM_bspline_find_span(n, q + 1, knots.data(), t, false);
    NUM_bspline_basis_derivs(span, t, q + 1, knots.data(), 0, basis.data());
    for (int j = 0; j <= q; ++j) a[static_cast<size_t>(k * n + span - q + j)] = basis[static_cast<size_t>(j)];
    // The right-hand side is the old curve at t, from the old knots and degree. It is left
    // undivided by the weight, because only the homogeneous form is piecewise polynomial and can
    // be matched exactly.
    const int old = m_knots.FindSpan(t);
    std::vector<double> ders(static_cast<size_t>(p + 1));
    NUM_bspline_basis_derivs(old, t, p + 1, U.data(), 0, ders.data());
    for (int j = 0; j <= p; ++j) {
      const int index = old - p + j;
      const double w = m_polygon.getWeight(index);
      const std::vector<double>& c = m_polygon.getControlPoint(index);
      for (int d = 0; d < dim; ++d) b[static_cast<size_t>(k * hd + d)] += ders[static_cast<size_t>(j)] * c[d] * (rational ? w : 1.0);
      if (rational) b[static_cast<size_t>(k * hd + dim)] += ders[static_cast<size_t>(j)] * w;
    }
  }
  std::vector<int> piv(static_cast<size_t>(n));
  if (!Math::lu_factor(n, a.data(), piv.data(), Math::PivotTolerance{1e-14, 0.0})) return false;
  Math::lu_solve(n, a.data(), piv.data(), hd, b.data());
  std::vector<std::vector<double>> points(static_cast<size_t>(n), std::vector<double>(static_cast<size_t>(dim)));
  std::vector<double> weights;
  for (int k = 0; k < n; ++k) {
    const double w = rational ? b[static_cast<size_t>(k * hd + dim)] : 1.0;
    // The solve does not guarantee positive weights, so one that comes out zero, negative or NaN
    // ends the elevation before anything is stored.
    if (rational && !(w > 0.0)) return false;
    for (int d = 0; d < dim; ++d) points[static_cast<size_t>(k)][static_cast<size_t>(d)] = b[static_cast<size_t>(k * hd + d)] / w;
    if (rational) weights.push_back(w);
  }
  // Any negative periodicity is stored as -1, and other values are carried over.
  m_knots = KnotVector(q, knots, m_knots.getPeriodicity() < 0 ? -1 : m_knots.getPeriodicity());
  m_polygon = ControlPolygon(points, weights);
  return true;
}

}  // namespace Vorn::ModlMath
