// Interpolating B-splines: knot averaging and a dense collocation solve.
//
// The systems are small (a law or a section has at most a few hundred
// points), so the collocation matrix is factored densely with partial
// pivoting; the band structure is not exploited.

#include "numerics/interp.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "numerics/bspline_basis.h"
#include "numerics/dense.h"

namespace {

constexpr int kMaxOrder = 16;

// Derivative nd (0 to 2) of the order basis functions non-zero in span i at
// t: out[j] belongs to function i - order + 1 + j.
void basis(int i, double t, int order, const double* knots, int nd, double* out) {
  double ders[(2 + 1) * kMaxOrder];
  NUM_bspline_basis_derivs(i, t, order, knots, nd, ders);
  for (int j = 0; j < order; ++j) out[j] = ders[nd * order + j];
}

}  // namespace

extern "C" {

int h0914(int n, const double* params, int order, int n_start, int n_end, double* knots) {
  if (!params || !knots || n < 1 || order < 1 || order > kMaxOrder || n_start < 0 || n_end < 0) return 1;
  const int m = n + n_start + n_end;
  if (m < order) return 1;
  for (int i = 1; i < n; ++i)
    if (!(params[i] > params[i - 1])) return 1;
  if (n == 1) return 1;
  std::vector<double> s;
  s.reserve(m);
  for (int i = 0; i <= n_start; ++i) s.push_back(params[0]);
  for (int i = 1; i < n - 1; ++i) s.push_back(params[i]);
  for (int i = 0; i <= n_end; ++i) s.push_back(params[n - 1]);
  for (int i = 0; i < order; ++i) {
    knots[i] = params[0];
    knots[m + i] = params[n - 1];
  }
  // Interior knot j (1 .. m - order) averages s[j .. j + order - 2].
  for (int j = 1; j <= m - order; ++j) {
    double sum = 0.0;
    for (int r = 0; r < order - 1; ++r) sum += s[j + r];
    knots[order - 1 + j] = order > 1 ? sum / (order - 1) : s[j];
  }
  return 0;
}

int h0928(int n_points, int order, int periodic, const double* knots, const double* params, int n_derivs,
          const double* derivs, NUM_collocation_s* factor_out) {
  if (!factor_out) return 1;
  *factor_out = NUM_collocation_s{};
  if (!knots || !params || n_points < 1 || order < 1 || order > kMaxOrder || n_derivs < 0) return 1;
  if (n_derivs > 0 && !derivs) return 1;
  if (periodic && n_derivs > 0) return 1;
  const int m = n_points + n_derivs;
  if (!periodic && m < order) return 1;
  if (periodic && m < order - 1) return 1;
  // Poles as the basis sees them: the wrapped ones for a periodic system.
  const int poles = periodic ? m + order - 1 : m;
  std::vector<double> a(static_cast<size_t>(m) * m, 0.0);
  double b[kMaxOrder];
  auto row = [&](int r, double t, int nd) {
    const int i = NUM_bspline_find_span(poles, order, knots, t, false);
    basis(i, t, order, knots, nd, b);
    for (int j = 0; j < order; ++j) {
      const int col = (i - order + 1 + j) % m;
      a[static_cast<size_t>(r) * m + col] += b[j];
    }
  };
  for (int r = 0; r < n_points; ++r) row(r, params[r], 0);
  for (int r = 0; r < n_derivs; ++r) {
    const int nd = static_cast<int>(derivs[2 * r + 1]);
    if (nd < 1 || nd > 2) return 1;
    row(n_points + r, derivs[2 * r], nd);
  }
  auto* lu = static_cast<double*>(std::malloc(sizeof(double) * a.size()));
  auto* piv = static_cast<int*>(std::malloc(sizeof(int) * m));
  if (!lu || !piv) {
    std::free(lu);
    std::free(piv);
    return 1;
  }
  for (size_t i = 0; i < a.size(); ++i) lu[i] = a[i];
  if (!Vorn::Math::lu_factor(m, lu, piv, Vorn::Math::PivotTolerance{1e-13, 0.0})) {
    std::free(lu);
    std::free(piv);
    return 2;
  }
  *factor_out = NUM_collocation_s{m, periodic ? 1 : 0, lu, piv};
  return 0;
}

int h0929(const NUM_collocation_s* f, int dim, const double* rows, double* poles) {
  if (!f || !f->lu || f->size < 1 || dim < 1 || !rows || !poles) return 1;
  const int n = f->size;
  std::vector<double> x(rows, rows + static_cast<size_t>(n) * dim);
  Vorn::Math::lu_solve(n, f->lu, f->pivots, dim, x.data());
  for (size_t i = 0; i < x.size(); ++i) poles[i] = x[i];
  return 0;
}

void h0928_free(NUM_collocation_s* factor) {
  if (!factor) return;
  std::free(factor->lu);
  std::free(factor->pivots);
  *factor = NUM_collocation_s{};
}

}  // extern "C"
