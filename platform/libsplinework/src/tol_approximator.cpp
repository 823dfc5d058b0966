// Tolerance approximation of curves and fit points by B-splines: a
// constrained least-squares solve over uniform knots (or a template's),
// parameter correction by projection, and growth of degree and segment count
// until the fit is within tolerance.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "numerics/bspline_basis.h"
#include "numerics/dense.h"
#include "splinework/fit.h"

namespace Vorn::ModlMath {

namespace {

using Matrix = std::vector<std::vector<double>>;

// Knots and the free-pole map of one candidate.
struct TolFitLayout {
  int degree = 0;
  int periodicity = -1;
  std::vector<double> knots;
  int poles = 0;  // all poles, wrapped ones included
  int free = 0;   // unknown poles
  int FreeIndex(int pole) const { return pole < free ? pole : pole - free; }
  // The basis functions on each span as polynomials in t less the span's
  // left knot: power k of function j on span s (from the first, at index
  // degree) at [(s * (degree + 1) + j) * (degree + 1) + k]. Made when first
  // asked.
  const std::vector<double>& Powers() const;
  mutable std::vector<double> powers;
};

// Uniform knots over [a, b]: clamped when open; when periodic with the seam
// continuity q, the wrapped form with multiplicity degree - q at the seam.
bool TolFitUniformLayout(int degree, int segments, int periodicity, double a, double b, TolFitLayout& out) {
  out = TolFitLayout{};
  out.degree = degree;
  out.periodicity = periodicity;
  const double L = b - a;
  if (degree < 1 || segments < 1 || !(L > 0)) return false;
  if (periodicity < 0) {
    out.knots.assign(static_cast<size_t>(degree + 1), a);
    for (int i = 1; i < segments; ++i) out.knots.push_back(a + L * i / segments);
    out.knots.insert(out.knots.end(), static_cast<size_t>(degree + 1), b);
    out.poles = out.free = segments + degree;
    return true;
  }
  if (periodicity >= degree) return false;
  const int r = degree - periodicity;  // seam multiplicity
  const int M = segments - 1 + r;      // knot slots in one period
  auto slot = [&](int j) {
    const int k = ((j % M) + M) % M;
    const int wraps = (j - k) / M;
    const double v = k < r ? a : a + L * (k - r + 1) / segments;
    return v + wraps * L;
  };
  out.poles = M + periodicity + 1;
  out.free = M;
  for (int i = 0; i < out.poles + degree + 1; ++i) out.knots.push_back(slot(i - degree + r - 1));
  return out.free >= degree + 1;
}

// The span of t; parameters beyond the range take the end spans.
int TolFitSpan(const TolFitLayout& l, double t) {
  return NUM_bspline_find_span(l.poles, l.degree + 1, l.knots.data(), t, false);
}

const std::vector<double>& TolFitLayout::Powers() const {
  if (!powers.empty()) return powers;
  const int p = degree, order = p + 1, spans = poles - p;
  powers.assign(static_cast<size_t>(std::max(1, spans) * order * order), 0.0);
  std::vector<double> d(static_cast<size_t>(order * order));
  for (int s = 0; s < spans; ++s) {
    const int span = p + s;
    const double u = knots[static_cast<size_t>(span)];
    if (!(knots[static_cast<size_t>(span + 1)] > u)) continue;  // empty: never a span of t
    NUM_bspline_basis_derivs(span, u, order, knots.data(), p, d.data());
    double factorial = 1.0;
    for (int k = 0; k <= p; ++k) {
      if (k > 1) factorial *= k;
      for (int j = 0; j < order; ++j)
        powers[static_cast<size_t>((s * order + j) * order + k)] = d[static_cast<size_t>(k * order + j)] / factorial;
    }
  }
  return powers;
}

// The order basis functions of the span that do not vanish at t, into n;
// the span.
int TolFitBasisIn(const TolFitLayout& l, int span, double t, double* n) {
  const int p = l.degree, order = p + 1;
  const double x = t - l.knots[static_cast<size_t>(span)];
  const double* a = l.Powers().data() + static_cast<size_t>((span - p) * order * order);
  // Powers of x once, then independent sums (no chain of dependent steps).
  double xk[32];
  const int kept = std::min(order, 32);
  xk[0] = 1.0;
  for (int k = 1; k < kept; ++k) xk[k] = xk[k - 1] * x;
  for (int j = 0; j < order; ++j) {
    const double* c = a + j * order;
    double v = 0.0;
    if (order <= 32) {
      for (int k = 0; k < order; ++k) v += c[k] * xk[k];
    } else {
      v = c[p];
      for (int k = p - 1; k >= 0; --k) v = v * x + c[k];
    }
    n[j] = v;
  }
  return span;
}

// The same at t's own span.
int TolFitBasisAt(const TolFitLayout& l, double t, double* n) { return TolFitBasisIn(l, TolFitSpan(l, t), t, n); }

// Row of derivative k of the curve at t over the free poles.
std::vector<double> TolFitRow(const TolFitLayout& l, double t, int k) {
  const int p = l.degree, order = p + 1;
  const int span = TolFitSpan(l, t);
  std::vector<double> d(static_cast<size_t>((k + 1) * order));
  NUM_bspline_basis_derivs(span, t, order, l.knots.data(), k, d.data());
  std::vector<double> row(static_cast<size_t>(l.free), 0.0);
  for (int j = 0; j < order; ++j) row[static_cast<size_t>(l.FreeIndex(span - p + j))] += d[static_cast<size_t>(k * order + j)];
  return row;
}

// The points' sums into the span blocks as in TolFitSolve, the order and
// dimension fixed so that the loops unroll (the same arithmetic).
template <int O, int D, class Flush>
void TolFitSumFixed(const TolFitLayout& l, const std::vector<CurveFitPnt*>& points, int& current, double* block,
                    double* side, Flush&& flush) {
  constexpr int p = O - 1;
  const double* knots = l.knots.data();
  const double* powers = l.Powers().data();
  for (const CurveFitPnt* pt : points) {
    const double t = pt->m_parameter;
    const bool same = current >= 0 && t >= knots[current] && t < knots[current + 1];
    const int span = same ? current : TolFitSpan(l, t);
    if (span != current) {
      flush();
      current = span;
    }
    const double x = t - knots[span];
    const double* a = powers + static_cast<size_t>((span - p) * O * O);
    double xk[O], n[O];
    xk[0] = 1.0;
    for (int k = 1; k < O; ++k) xk[k] = xk[k - 1] * x;
    for (int j = 0; j < O; ++j) {
      double v = 0.0;
      for (int k = 0; k < O; ++k) v += a[j * O + k] * xk[k];
      n[j] = v;
    }
    const double* q = pt->GetFitPoint().data();
    for (int i = 0; i < O; ++i) {
      const double bi = n[i];
      double* row = block + i * O;
      for (int j = i; j < O; ++j) row[j] += bi * n[j];
      double* sd = side + i * D;
      for (int d = 0; d < D; ++d) sd[d] += bi * q[d];
    }
  }
}

// Square matrix in one block, row by row.
struct TolFitSquare {
  size_t n = 0;
  std::vector<double> v;
  explicit TolFitSquare(size_t size) : n(size), v(size * size, 0.0) {}
  double* operator[](size_t row) { return v.data() + row * n; }
  const double* operator[](size_t row) const { return v.data() + row * n; }
};

// One linear equation on coordinate c: row . x_c - g lambda[l] = rhs.
struct TolFitEquation {
  std::vector<double> row;
  int coordinate = 0;
  int lambda = -1;
  double g = 0;
  double rhs = 0;
  bool tangent = false;  // C' = lambda T
};

double TolFitDot(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) s += a[i] * b[i];
  return s;
}

std::vector<double> TolFitUnit(const std::vector<double>& v) {
  const double n = std::sqrt(TolFitDot(v, v));
  std::vector<double> u(v);
  if (n > 0)
    for (double& x : u) x /= n;
  return u;
}

// Equations of the constraints. lambda0: tangent magnitudes of a previous
// solve per G1/G2 constraint (for the curvature term), empty on the first.
std::vector<TolFitEquation> TolFitEquations(const TolFitLayout& l, int dim,
                                            const std::vector<ICurveContactConstraint*>& constraints,
                                            const std::vector<double>& lambda0, int& lambdas, bool with_curvature) {
  std::vector<TolFitEquation> eqs;
  lambdas = 0;
  int g1_index = 0;
  for (const ICurveContactConstraint* c : constraints) {
    if (!c) continue;
    const double t = c->GetParameter();
    const std::vector<double> r0 = TolFitRow(l, t, 0);
    for (int d = 0; d < dim; ++d) eqs.push_back({r0, d, -1, 0, c->GetPoint()[static_cast<size_t>(d)]});
    if (c->GetOrderOfContact() < 1 || l.degree < 1) continue;
    const auto* g1 = static_cast<const FixedCurveG1Contact*>(c);
    const std::vector<double> T = TolFitUnit(g1->GetTangent());
    if (TolFitDot(T, T) == 0) continue;
    const int lam = lambdas++;
    const std::vector<double> r1 = TolFitRow(l, t, 1);
    for (int d = 0; d < dim; ++d) eqs.push_back({r1, d, lam, T[static_cast<size_t>(d)], 0.0, true});
    if (c->GetOrderOfContact() >= 2 && with_curvature && l.degree >= 2 && g1_index < static_cast<int>(lambda0.size())) {
      const auto* g2 = static_cast<const FixedCurveG2Contact*>(c);
      std::vector<double> N = g2->GetNormal();
      const double lam2 = lambda0[static_cast<size_t>(g1_index)] * lambda0[static_cast<size_t>(g1_index)];
      const int mu = lambdas++;
      const std::vector<double> r2 = TolFitRow(l, t, 2);
      for (int d = 0; d < dim; ++d) {
        const double n = d < static_cast<int>(N.size()) ? N[static_cast<size_t>(d)] : 0.0;
        eqs.push_back({r2, d, mu, T[static_cast<size_t>(d)], g2->GetCurvature() * lam2 * n});
      }
    }
    ++g1_index;
  }
  return eqs;
}

// Poles (free x dim) minimising the squared distances at the parameters under
// the equations; lambda gets the free unknowns. False when singular.
bool TolFitSolve(const TolFitLayout& l, int dim, const std::vector<CurveFitPnt*>& points,
                 const std::vector<TolFitEquation>& eqs, int lambdas, Matrix& poles, std::vector<double>& lambda) {
  const int F = l.free;
  TolFitSquare N(static_cast<size_t>(F));
  // Open layouts are banded (the basis and the bending term); wrapped ones
  // couple the seam's poles.
  const size_t band = l.periodicity >= 0 ? static_cast<size_t>(F) : static_cast<size_t>(std::max(l.degree, 2));
  Matrix B(static_cast<size_t>(dim), std::vector<double>(static_cast<size_t>(F), 0.0));
  const int order = l.degree + 1;
  std::vector<double> basis(static_cast<size_t>(order));
  // Sums of the points of one span, added to the free poles' rows when the
  // span changes (points mostly come in parameter order).
  std::vector<double> block(static_cast<size_t>(order * order)), side(static_cast<size_t>(order * dim));
  int current = -1;
  auto flush = [&]() {
    if (current < 0) return;
    for (int a = 1; a < order; ++a)
      for (int b = 0; b < a; ++b) block[static_cast<size_t>(a * order + b)] = block[static_cast<size_t>(b * order + a)];
    for (int a = 0; a < order; ++a) {
      const size_t ia = static_cast<size_t>(l.FreeIndex(current - l.degree + a));
      for (int b = 0; b < order; ++b)
        N[ia][static_cast<size_t>(l.FreeIndex(current - l.degree + b))] += block[static_cast<size_t>(a * order + b)];
      for (int d = 0; d < dim; ++d) B[static_cast<size_t>(d)][ia] += side[static_cast<size_t>(a * dim + d)];
    }
    std::fill(block.begin(), block.end(), 0.0);
    std::fill(side.begin(), side.end(), 0.0);
  };
  const double* knots = l.knots.data();
  const bool unrolled = dim == 3 && order >= 2 && order <= 6;
  if (unrolled) {
    double* bk = block.data();
    double* sd = side.data();
    switch (order) {
      case 2: TolFitSumFixed<2, 3>(l, points, current, bk, sd, flush); break;
      case 3: TolFitSumFixed<3, 3>(l, points, current, bk, sd, flush); break;
      case 4: TolFitSumFixed<4, 3>(l, points, current, bk, sd, flush); break;
      case 5: TolFitSumFixed<5, 3>(l, points, current, bk, sd, flush); break;
      default: TolFitSumFixed<6, 3>(l, points, current, bk, sd, flush); break;
    }
  } else {
    for (const CurveFitPnt* p : points) {
      // The order basis functions that do not vanish there.
      const double t = p->m_parameter;
      const bool same = current >= 0 && t >= knots[current] && t < knots[current + 1];
      const int span = same ? TolFitBasisIn(l, current, t, basis.data()) : TolFitBasisAt(l, t, basis.data());
      if (span != current) {
        flush();
        current = span;
      }
      const double* q = p->GetFitPoint().data();
      const double* n = basis.data();
      double* row = block.data();
      double* s = side.data();
      // The block is symmetric: its upper half only, mirrored when flushed.
      for (int a = 0; a < order; ++a, row += order, s += dim) {
        const double ba = n[a];
        for (int b = a; b < order; ++b) row[b] += ba * n[b];
        for (int d = 0; d < dim; ++d) s[d] += ba * q[d];
      }
    }
  }
  flush();
  // A faint bending term keeps spans without points solvable.
  double trace = 0;
  for (int i = 0; i < F; ++i) trace += N[static_cast<size_t>(i)][static_cast<size_t>(i)];
  const double eps = 1e-9 * std::max(trace / F, 1e-12);
  const bool periodic = l.periodicity >= 0;
  const int bends = periodic ? F : F - 2;
  for (int k = 0; k < bends; ++k) {
    const int idx[3] = {k % F, (k + 1) % F, (k + 2) % F};
    const double w[3] = {1, -2, 1};
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) N[static_cast<size_t>(idx[a])][static_cast<size_t>(idx[b])] += eps * w[a] * w[b];
  }
  if (F <= 2)
    for (int i = 0; i < F; ++i) N[static_cast<size_t>(i)][static_cast<size_t>(i)] += eps;
  // N is symmetric positive definite within its band: its Cholesky factor.
  if (!Vorn::Math::cholesky_factor(F, N.v.data(), static_cast<int>(band), 1e-300)) return false;
  auto solved = [&](std::vector<double> b) {
    Vorn::Math::cholesky_solve(F, N.v.data(), static_cast<int>(band), b.data());
    return b;
  };
  Matrix X(static_cast<size_t>(dim));
  for (int d = 0; d < dim; ++d) X[static_cast<size_t>(d)] = solved(B[static_cast<size_t>(d)]);
  lambda.assign(static_cast<size_t>(lambdas), 0.0);
  if (!eqs.empty()) {
    const size_t m = eqs.size(), size = m + static_cast<size_t>(lambdas);
    std::vector<std::vector<double>> z(m);
    for (size_t e = 0; e < m; ++e) z[e] = solved(eqs[e].row);
    std::vector<double> S(size * size, 0.0);  // row by row
    std::vector<double> rhs(size, 0.0);
    for (size_t e = 0; e < m; ++e) {
      for (size_t f = 0; f < m; ++f)
        if (eqs[e].coordinate == eqs[f].coordinate) S[e * size + f] = TolFitDot(eqs[e].row, z[f]);
      if (eqs[e].lambda >= 0) {
        S[e * size + m + static_cast<size_t>(eqs[e].lambda)] = eqs[e].g;
        S[(m + static_cast<size_t>(eqs[e].lambda)) * size + e] = eqs[e].g;
      }
      rhs[e] = TolFitDot(eqs[e].row, X[static_cast<size_t>(eqs[e].coordinate)]) - eqs[e].rhs;
    }
    // Rows and unknowns scaled to like sizes: a derivative row's entries grow
    // with the inverse powers of the span, so the multipliers' block would
    // otherwise fall below the pivot tolerance (a straight edge with
    // curvature ends was refused).
    std::vector<double> w(size, 1.0);
    for (size_t e = 0; e < m; ++e)
      if (S[e * size + e] > 0) w[e] = 1.0 / std::sqrt(S[e * size + e]);
    for (size_t k = m; k < size; ++k) {
      double largest = 0;
      for (size_t e = 0; e < m; ++e) largest = std::max(largest, std::fabs(S[e * size + k]) * w[e]);
      if (largest > 0) w[k] = 1.0 / largest;
    }
    for (size_t i = 0; i < size; ++i) {
      for (size_t j = 0; j < size; ++j) S[i * size + j] *= w[i] * w[j];
      rhs[i] *= w[i];
    }
    if (!Vorn::Math::lu_solve_system(static_cast<int>(size), S.data(), 1, rhs.data(), Vorn::Math::PivotTolerance{1e-14, 0.0}))
      return false;
    for (size_t i = 0; i < size; ++i) rhs[i] *= w[i];
    for (size_t e = 0; e < m; ++e)
      for (int i = 0; i < F; ++i) X[static_cast<size_t>(eqs[e].coordinate)][static_cast<size_t>(i)] -= rhs[e] * z[e][static_cast<size_t>(i)];
    for (int k = 0; k < lambdas; ++k) lambda[static_cast<size_t>(k)] = rhs[m + static_cast<size_t>(k)];
  }
  poles.assign(static_cast<size_t>(l.poles), std::vector<double>(static_cast<size_t>(dim), 0.0));
  for (int i = 0; i < l.poles; ++i)
    for (int d = 0; d < dim; ++d) poles[static_cast<size_t>(i)][static_cast<size_t>(d)] = X[static_cast<size_t>(d)][static_cast<size_t>(l.FreeIndex(i))];
  return true;
}

// The curve of a layout and its poles as a polynomial per knot span, in
// powers of t less the span's left knot: point and two derivatives by
// Horner's rule, out[k * dim + c].
class TolFitPieces {
 public:
  TolFitPieces(const TolFitLayout& l, const Matrix& poles)
      : m_layout(l), m_order(l.degree + 1), m_dim(static_cast<int>(poles[0].size())) {
    const int p = l.degree, spans = l.poles - p;
    m_coef.assign(static_cast<size_t>(std::max(1, spans) * m_order * m_dim), 0.0);
    const std::vector<double>& a = l.Powers();
    for (int s = 0; s < spans; ++s)
      for (int j = 0; j < m_order; ++j) {
        const std::vector<double>& q = poles[static_cast<size_t>(s + j)];
        const double* b = &a[static_cast<size_t>((s * m_order + j) * m_order)];
        for (int k = 0; k <= p; ++k) {
          double* c = &m_coef[static_cast<size_t>((s * m_order + k) * m_dim)];
          for (int i = 0; i < m_dim; ++i) c[i] += b[k] * q[static_cast<size_t>(i)];
        }
      }
  }

  void Eval(double t, double* out) const {
    const int p = m_order - 1;
    // Newton steps mostly stay in their span.
    const double* knots = m_layout.knots.data();
    if (!(m_span >= 0 && t >= knots[m_span] && t < knots[m_span + 1])) m_span = TolFitSpan(m_layout, t);
    const int span = m_span, s = span - p;
    const double x = t - m_layout.knots[static_cast<size_t>(span)];
    const double* c = &m_coef[static_cast<size_t>(s * m_order * m_dim)];
    if (m_dim == 3)
      Horner<3>(c, p, x, out);
    else
      Horner(c, p, x, out, m_dim);
  }

 private:
  // Point and derivatives of the span's polynomial at x (the dimension fixed
  // for points in space, so that its loop unrolls).
  template <int D>
  static void Horner(const double* c, int p, double x, double* out, int dim = D) {
    for (int i = 0; i < (D > 0 ? D : dim); ++i) {
      const int m = D > 0 ? D : dim;
      double v = c[p * m + i], d1 = 0.0, d2 = 0.0;
      for (int k = p - 1; k >= 0; --k) {
        d2 = d2 * x + d1;
        d1 = d1 * x + v;
        v = v * x + c[k * m + i];
      }
      out[i] = v;
      out[m + i] = d1;
      out[2 * m + i] = 2.0 * d2;
    }
  }
  static void Horner(const double* c, int p, double x, double* out, int dim) { Horner<0>(c, p, x, out, dim); }

  const TolFitLayout& m_layout;
  int m_order, m_dim;
  std::vector<double> m_coef;  // per span, per power, per coordinate
  mutable int m_span = -1;     // span of the last evaluation
};

// Moves t to the foot of q on the curve (a few Newton steps within the range)
// and returns the distance there.
double TolFitProject(const TolFitPieces& curve, const std::vector<double>& q, double& t, double lo, double hi,
                     std::vector<double>& e) {
  const size_t dim = q.size();
  e.resize(3 * dim);
  for (int it = 0; it < 6; ++it) {
    curve.Eval(t, e.data());
    double f = 0, df = 0;
    for (size_t c = 0; c < dim; ++c) {
      const double d = e[c] - q[c];
      f += d * e[dim + c];
      df += e[dim + c] * e[dim + c] + d * e[2 * dim + c];
    }
    if (!(df > 0)) break;
    const double next = std::clamp(t - f / df, lo, hi);
    const bool done = std::fabs(next - t) <= 1e-12 * (hi - lo);
    t = next;
    // A step this small moves the distance by nothing measurable: the point
    // just evaluated stands for the foot.
    if (done) {
      double s = 0;
      for (size_t c = 0; c < dim; ++c) s += (e[c] - q[c]) * (e[c] - q[c]);
      return std::sqrt(s);
    }
  }
  curve.Eval(t, e.data());
  double s = 0;
  for (size_t c = 0; c < dim; ++c) s += (e[c] - q[c]) * (e[c] - q[c]);
  return std::sqrt(s);
}

struct TolFitTrial {
  bool fitted = false;  // poles of a solved pass held
  double deviation = std::numeric_limits<double>::max();
  std::vector<double> where;
  Matrix poles;
  bool cutShort = false;  // set aside (quick): first fit beyond 3 tolerances, or corrections gaining too little
};

// One candidate: solve, correct parameters by projection (when allowed),
// solve again; the deviation is the largest foot distance. A later pass
// beyond 20 tolerances ends the candidate (it cannot replace the first), its
// projections stopping there. `quick` sets the candidate aside without a
// curve once its first fit is beyond 3 tolerances (the corrections do not
// make that up), and stops corrections that gain too little to reach the
// tolerance.
TolFitTrial TolFitCandidate(const TolFitLayout& l, int dim, std::vector<CurveFitPnt*>& points,
                            const std::vector<ICurveContactConstraint*>& constraints, bool correct, double tolerance,
                            bool quick) {
  TolFitTrial trial;
  const double far = 20 * tolerance;
  double previous = 0;
  std::vector<double> work;
  const double lo = l.knots[static_cast<size_t>(l.degree)], hi = l.knots[static_cast<size_t>(l.poles)];
  std::vector<double> params;
  for (const CurveFitPnt* p : points) params.push_back(p->m_parameter);
  std::vector<double> lambda;
  const int passes = correct ? 3 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    int lambdas = 0;
    std::vector<TolFitEquation> eqs = TolFitEquations(l, dim, constraints, {}, lambdas, false);
    Matrix poles;
    if (!TolFitSolve(l, dim, points, eqs, lambdas, poles, lambda)) break;
    bool curvature = false;
    for (const ICurveContactConstraint* c : constraints) curvature = curvature || (c && c->GetOrderOfContact() >= 2);
    bool solved = true;
    if (curvature && l.degree >= 2) {
      // The curvature term needs the tangent length: iterate it to a fixed point.
      std::vector<double> g1 = lambda;
      for (int it = 0; it < 20 && solved; ++it) {
        eqs = TolFitEquations(l, dim, constraints, g1, lambdas, true);
        std::vector<double> unknowns;
        solved = TolFitSolve(l, dim, points, eqs, lambdas, poles, unknowns);
        // The tangent lengths of this solve, in constraint order.
        std::vector<double> next;
        for (const TolFitEquation& e : eqs)
          if (solved && e.tangent && e.coordinate == 0) next.push_back(unknowns[static_cast<size_t>(e.lambda)]);
        double change = 0;
        for (size_t k = 0; k < next.size() && k < g1.size(); ++k)
          change = std::max(change, std::fabs(next[k] - g1[k]) / std::max(1e-300, std::fabs(next[k])));
        if (next.size() == g1.size()) g1 = next;
        if (change < 1e-13) break;
      }
    }
    if (!solved) break;
    const TolFitPieces pieces(l, poles);
    const bool cut = quick || pass > 0;
    const double stop = quick && pass == 0 ? 3 * tolerance : far;
    double worst = 0;
    size_t where = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      double t = points[i]->m_parameter;
      const double d = TolFitProject(pieces, points[i]->GetFitPoint(), t, lo, hi, work);
      if (d > worst || i == 0) {
        worst = d;
        where = i;
      }
      // The ends keep their parameters.
      if (correct && i > 0 && i + 1 < points.size()) points[i]->m_parameter = t;
      if (cut && worst > stop) break;
    }
    if (pass == 0 && quick && worst > stop) {
      trial.cutShort = true;
      break;
    }
    if (worst > far && pass > 0) break;  // cannot replace the first pass's curve
    if (worst <= trial.deviation) {
      trial.fitted = true;
      trial.deviation = worst;
      trial.where = points[where]->GetFitPoint();
      trial.poles = std::move(poles);
    }
    // Corrections gain little: stop when within tolerance or far from it, or
    // (quick) when the last correction's gain, once more, would not reach it.
    if (worst <= tolerance || worst > far) break;
    if (quick && pass > 0 && worst - (previous - worst) > tolerance) {
      trial.cutShort = true;
      break;
    }
    previous = worst;
  }
  for (size_t i = 0; i < points.size(); ++i) points[i]->m_parameter = params[i];
  return trial;
}

// The trial's deviation over all the points (their parameters as the start
// of each projection).
void TolFitMeasure(const TolFitLayout& l, const std::vector<CurveFitPnt*>& points, TolFitTrial& trial) {
  const TolFitPieces pieces(l, trial.poles);
  const double lo = l.knots[static_cast<size_t>(l.degree)], hi = l.knots[static_cast<size_t>(l.poles)];
  std::vector<double> work;
  double worst = 0;
  size_t where = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    double t = points[i]->m_parameter;
    const double d = TolFitProject(pieces, points[i]->GetFitPoint(), t, lo, hi, work);
    if (d > worst || i == 0) {
      worst = d;
      where = i;
    }
  }
  trial.deviation = worst;
  trial.where = points[where]->GetFitPoint();
}

// Samples evenly spread, the first and the last among them: as many as a
// layout of this size is fitted to (8 per pole and 100), when that is fewer
// than a tenth less than all.
std::vector<CurveFitPnt*> TolFitShare(const TolFitLayout& l, const std::vector<CurveFitPnt*>& points) {
  const size_t want = static_cast<size_t>(std::clamp(8 * l.poles + 100, 100, 4000));
  const size_t last = points.size() - 1;
  if (10 * want > 9 * last) return points;
  std::vector<CurveFitPnt*> share;
  share.reserve(want + 1);
  for (size_t k = 0; k <= want; ++k) share.push_back(points[k * last / want]);
  return share;
}

}  // namespace

AbsCurveTolApproximator::AbsCurveTolApproximator(int min_degree, int max_degree, int max_segments, bool fixed)
    : m_min_degree(min_degree), m_max_degree(max_degree), m_max_segments(max_segments), m_fixed(fixed) {}

AbsCurveTolApproximator::AbsCurveTolApproximator(int degree, int segments)
    : m_min_degree(degree), m_max_degree(degree), m_max_segments(segments), m_fixed(true) {}

AbsCurveTolApproximator::AbsCurveTolApproximator(const BSplineCurve* knot_template, bool fixed)
    : m_min_degree(-1), m_max_degree(knot_template ? knot_template->getDegree() : 3), m_max_segments(1),
      m_fixed(fixed), m_template(knot_template ? new BSplineCurve(*knot_template) : nullptr) {
  if (m_template) m_periodicity = m_template->getKnotVector().getPeriodicity();
}

AbsCurveTolApproximator::~AbsCurveTolApproximator() { delete m_template; }

BSplineCurve* AbsCurveTolApproximator::Approximate(const AbsCurve* curve, double tolerance) {
  return Approximate(curve, {}, tolerance);
}

BSplineCurve* AbsCurveTolApproximator::Approximate(const AbsCurve* curve,
                                                   const std::vector<ICurveContactConstraint*>& constraints,
                                                   double tolerance) {
  TolBasedCurveFitterStatus* status = TolBasedCurveFitterStatus::GetStatus();
  const double none[3] = {0, 0, 0};
  status->SetResult(TolBasedCurveFitter::NoResult, 0.0, none);
  if (!curve) return nullptr;
  double a = 0, b = 0;
  curve->GetInterval(a, b);
  if (!(b > a)) return nullptr;
  // Most curves are met with few segments: the layouts up to 8 segments are
  // tried first on the samples they need, and the samples for all only when
  // none of them is within tolerance.
  constexpr int kFirstSegments = 8;
  if (!m_template && !m_fixed && m_max_segments > kFirstSegments) {
    AbsCurveTolApproximator first(m_min_degree, m_max_degree, kFirstSegments, false);
    first.m_periodicity = m_periodicity;
    first.m_parameterizer = m_parameterizer;
    std::unique_ptr<BSplineCurve> fit(first.Approximate(curve, constraints, tolerance));
    TolBasedCurveFitter::FitResultStatus got = TolBasedCurveFitter::NoResult;
    double deviation = 0, where[3];
    status->GetResult(got, deviation, where);
    if (fit && got == TolBasedCurveFitter::WithinTolerance) return fit.release();
    status->SetResult(TolBasedCurveFitter::NoResult, 0.0, none);
  }
  const int segments = m_template ? m_template->getKnotVector().getPatchCount() : std::max(1, m_max_segments);
  const int count = std::clamp(8 * (segments + std::max(1, m_max_degree)) + 100, 100, 4000);
  std::vector<CurveFitPnt> owned;
  std::vector<CurveFitPnt*> points;
  owned.reserve(static_cast<size_t>(count) + 1);  // the points stay in place
  points.reserve(static_cast<size_t>(count) + 1);
  const bool closed = m_periodicity >= 0;
  std::vector<std::vector<double>> e;
  for (int i = 0; i <= count; ++i) {
    if (closed && i == count) break;
    const double t = a + (b - a) * i / count;
    if (!curve->evaluate(0, t, i == count ? 1 : 0, e)) return nullptr;
    owned.emplace_back(e[0]);
    owned.back().m_parameter = t;
    points.push_back(&owned.back());
  }
  if (m_parameterizer && m_parameterizer->Parameterize(0, nullptr, points) != ICurveFitParameterizer::Success)
    return nullptr;
  return Run(points, constraints, a, b, tolerance, true);
}

BSplineCurve* AbsCurveTolApproximator::Approximate(std::vector<CurveFitPnt*>& points,
                                                   const std::vector<ICurveContactConstraint*>& constraints,
                                                   const AbsCurve* initial, double tolerance) {
  TolBasedCurveFitterStatus* status = TolBasedCurveFitterStatus::GetStatus();
  const double none[3] = {0, 0, 0};
  status->SetResult(TolBasedCurveFitter::NoResult, 0.0, none);
  if (points.size() < 2) return nullptr;
  for (const CurveFitPnt* p : points)
    if (!p || p->GetFitPointDimension() != points[0]->GetFitPointDimension() || p->GetFitPointDimension() < 1)
      return nullptr;
  if (m_parameterizer && m_parameterizer->Parameterize(0, nullptr, points) != ICurveFitParameterizer::Success)
    return nullptr;
  double a = points.front()->m_parameter, b = points.back()->m_parameter;
  for (const CurveFitPnt* p : points) {
    a = std::min(a, p->m_parameter);
    b = std::max(b, p->m_parameter);
  }
  if (initial) {
    double ia = 0, ib = 0;
    initial->GetInterval(ia, ib);
    if (ib > ia && ia <= a && ib >= b) {
      a = ia;
      b = ib;
    }
  }
  if (!(b > a)) return nullptr;
  return Run(points, constraints, a, b, tolerance, false);
}

BSplineCurve* AbsCurveTolApproximator::Run(std::vector<CurveFitPnt*>& points,
                                           const std::vector<ICurveContactConstraint*>& constraints, double start,
                                           double end, double tolerance, bool sampled) {
  TolBasedCurveFitterStatus* status = TolBasedCurveFitterStatus::GetStatus();
  const int dim = points[0]->GetFitPointDimension();
  for (const ICurveContactConstraint* c : constraints)
    if (c && static_cast<int>(c->GetPoint().size()) != dim) return nullptr;
  const bool correct = !m_parameterizer || dynamic_cast<ChordLengthParameterizer*>(m_parameterizer) != nullptr;
  std::vector<TolFitLayout> layouts;
  if (m_template) {
    TolFitLayout l;
    l.degree = m_template->getDegree();
    l.periodicity = m_template->getKnotVector().getPeriodicity();
    KnotVector kv = m_template->getKnotVector();
    kv.transformKnots(start, end);
    l.knots = kv.getKnots();
    l.poles = m_template->getNumCp();
    l.free = l.periodicity >= 0 ? l.poles - l.periodicity - 1 : l.poles;
    if (l.free >= 1) layouts.push_back(l);
  } else {
    const int max_degree = std::max(1, m_max_degree);
    const int min_degree = m_fixed || m_min_degree < 1 ? max_degree : std::min(m_min_degree, max_degree);
    const int max_segments = std::max(1, m_max_segments);
    std::vector<int> segments;
    if (m_fixed) {
      segments.push_back(max_segments);
    } else {
      for (int s = 1; s < max_segments; s *= 2) segments.push_back(s);
      segments.push_back(max_segments);
    }
    for (int s : segments)
      for (int d = min_degree; d <= max_degree; ++d) {
        TolFitLayout l;
        const int q = m_periodicity >= 0 ? std::min(m_periodicity, d - 1) : -1;
        if (TolFitUniformLayout(d, s, q, start, end, l)) layouts.push_back(l);
      }
  }
  // Candidates set aside are taken up again only when none is within
  // tolerance.
  // Samples of a curve are dense enough for the largest layout: a smaller one
  // is fitted to its share of them, and a fit within tolerance there is
  // measured over all before it is taken. The deviation kept is over all.
  TolFitTrial best;
  const TolFitLayout* bestLayout = nullptr;
  bool bestOverAll = false;
  auto consider = [&](const TolFitLayout& l, TolFitTrial& t, bool overAll) {
    if (t.fitted && (!best.fitted || t.deviation < best.deviation)) {
      best = std::move(t);
      bestLayout = &l;
      bestOverAll = overAll;
    }
  };
  std::vector<const TolFitLayout*> cut;
  bool within = false;
  for (const TolFitLayout& l : layouts) {
    std::vector<CurveFitPnt*> share = sampled ? TolFitShare(l, points) : points;
    TolFitTrial t = TolFitCandidate(l, dim, share, constraints, correct, tolerance, true);
    if (t.cutShort) cut.push_back(&l);
    if (!t.fitted) continue;
    bool overAll = share.size() == points.size();
    if (!overAll && t.deviation <= tolerance) {
      TolFitMeasure(l, points, t);
      overAll = true;
    }
    if (t.deviation <= tolerance) {
      best = std::move(t);
      bestLayout = &l;
      bestOverAll = true;
      within = true;
      break;
    }
    consider(l, t, overAll);
  }
  // Nothing within tolerance: the nearest is wanted, so candidates set aside
  // are measured out with all their corrections, in their order.
  if (!within)
    for (const TolFitLayout* l : cut) {
      std::vector<CurveFitPnt*> share = sampled ? TolFitShare(*l, points) : points;
      TolFitTrial t = TolFitCandidate(*l, dim, share, constraints, correct, tolerance, false);
      consider(*l, t, share.size() == points.size());
    }
  if (!best.fitted) return nullptr;
  if (!within && !bestOverAll) TolFitMeasure(*bestLayout, points, best);
  status->SetResult(best.deviation <= tolerance ? TolBasedCurveFitter::WithinTolerance
                                                : TolBasedCurveFitter::OutOfTolerance,
                    best.deviation, best.where.size() >= 3 ? best.where.data() : nullptr);
  return new BSplineCurve(KnotVector(bestLayout->degree, bestLayout->knots, bestLayout->periodicity),
                          ControlPolygon(best.poles));
}

}  // namespace Vorn::ModlMath
