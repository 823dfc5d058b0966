// Hermite segments: a Bezier segment from end derivatives, the B-curve of
// Hermite defining data, and the smallest radius of curvature of a B-curve.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "foundry/memory.h"
#include "numerics/bspline_basis.h"
#include "numerics/dense.h"
#include "numerics/dgeom_curve.h"
#include "numerics/vec3.h"
#include "reckon/bridge_makers.h"
#include "bridge_segment.h"

namespace {

using namespace Vorn::Math;

// Polynomial B-curve data of the order over the knots (n + order values)
// with n poles (x, y, z each, weights 1); the arrays are copied.
BCURVE_DATA* polynomial_data(int order, int n, const double* knot_values, const double* xyz) {
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * (n + order)));
  auto* poles = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
  std::memcpy(knots, knot_values, sizeof(double) * (n + order));
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) poles[4 * i + k] = xyz[3 * i + k];
    poles[4 * i + 3] = 1.0;
  }
  BCURVE_DATA* data = BCEV_from_nurb(order, n, knots, poles);
  if (!data) {
    SM_free(knots);
    SM_free(poles);
  }
  return data;
}

// B-curve data over [0, 1] of a single segment of the given order with the
// poles (x, y, z each, weights 1).
BCURVE_DATA* segment_data(int order, const std::vector<double>& xyz) {
  std::vector<double> knots(2 * order);
  for (int i = 0; i < 2 * order; ++i) knots[i] = i < order ? 0.0 : 1.0;
  return polynomial_data(order, order, knots.data(), xyz.data());
}

// Solves the collocation system of n rows, row r holding k values from
// column first[r]; b (n rows of 3) becomes the poles. A small system is
// solved whole by LU; a long one, whose rows keep to a band, by the banded
// Cholesky factor of its normal equations (the dense factor of a few hundred
// rows costs far more than the fit), falling back to LU.
bool solve_rows(int n, int k, const std::vector<int>& first, const std::vector<double>& rows,
                std::vector<double>* b) {
  constexpr int kBanded = 64;
  if (n > kBanded) {
    const int band = k - 1;
    std::vector<double> ata(static_cast<size_t>(n) * n, 0.0), atb(static_cast<size_t>(n) * 3, 0.0);
    bool in_band = true;
    double diagonal = 0.0;
    for (int r = 0; r < n && in_band; ++r) {
      const double* v = &rows[static_cast<size_t>(r) * k];
      in_band = first[r] >= 0 && first[r] + k <= n;
      for (int i = 0; in_band && i < k; ++i) {
        const int ci = first[r] + i;
        for (int j = 0; j <= i; ++j) ata[static_cast<size_t>(ci) * n + first[r] + j] += v[i] * v[j];
        for (int c = 0; c < 3; ++c) atb[3 * ci + c] += v[i] * (*b)[3 * r + c];
      }
    }
    for (int i = 0; in_band && i < n; ++i) diagonal = std::max(diagonal, ata[static_cast<size_t>(i) * n + i]);
    if (in_band && cholesky_factor(n, ata.data(), band, 1e-24 * diagonal)) {
      std::vector<double> column(n);
      for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < n; ++i) column[i] = atb[3 * i + c];
        cholesky_solve(n, ata.data(), band, column.data());
        for (int i = 0; i < n; ++i) (*b)[3 * i + c] = column[i];
      }
      return true;
    }
  }
  std::vector<double> a(static_cast<size_t>(n) * n, 0.0);
  for (int r = 0; r < n; ++r)
    for (int j = 0; j < k; ++j) a[static_cast<size_t>(r) * n + first[r] + j] = rows[static_cast<size_t>(r) * k + j];
  return lu_solve_system(n, a.data(), 3, b->data(), PivotTolerance{1e-14, 0.0});
}

// The collocation curve of defining data through more than two points.
BCURVE_DATA* collocation_curve(const BCDF_s* df, const double* params) {
  // Order 3 (no end conditions): one pole per point, the interior knots
  // midway between interior parameters.
  const bool quadratic = df->order == 3;
  const int count = df->points->count, k = df->order, n = quadratic ? count : count + k - 2;
  std::vector<double> knots(n + k);
  for (int i = 0; i < k; ++i) {
    knots[i] = params[0];
    knots[n + i] = params[count - 1];
  }
  if (quadratic)
    for (int i = 1; i + 2 < count; ++i) knots[k - 1 + i] = 0.5 * (params[i] + params[i + 1]);
  else
    for (int i = 1; i + 1 < count; ++i) knots[k - 1 + i] = params[i];
  // Each row: its first column, its k basis values and its right-hand side.
  std::vector<int> first(n);
  std::vector<double> rows(static_cast<size_t>(n) * k, 0.0), b(static_cast<size_t>(n) * 3, 0.0);
  std::vector<double> ders(3 * k);
  int row = 0;
  auto put = [&](double t, int derivative, bool from_left, const double* rhs) {
    if (row >= n) {
      ++row;
      return;
    }
    const int span = NUM_bspline_find_span(n, k, knots.data(), t, from_left);
    NUM_bspline_basis_derivs(span, t, k, knots.data(), derivative, ders.data());
    first[row] = span - k + 1;
    for (int j = 0; j < k; ++j) rows[static_cast<size_t>(row) * k + j] = ders[derivative * k + j];
    for (int c = 0; c < 3; ++c) b[3 * row + c] = rhs[c];
    ++row;
  };
  const double* p = df->points->points;
  put(params[0], 0, false, p);
  if (df->slope_set[0]) put(params[0], 1, false, df->slope[0]);
  if (df->curvature_set[0]) put(params[0], 2, false, df->second[0]);
  for (int i = 1; i + 1 < count; ++i) put(params[i], 0, false, p + 3 * i);
  if (df->curvature_set[1]) put(params[count - 1], 2, true, df->second[1]);
  if (df->slope_set[1]) put(params[count - 1], 1, true, df->slope[1]);
  put(params[count - 1], 0, true, p + 3 * (count - 1));
  if (row != n || !solve_rows(n, k, first, rows, &b)) return nullptr;
  return polynomial_data(k, n, knots.data(), b.data());
}

double curvature_at(const BCURVE_DATA* data, double t) {
  double d[9];
  if (BCEV_evaluate(data, 2, t, d) != 0) return 0;
  double k = 0;
  DGEOM_crv_curvature(d + 3, d + 6, nullptr, &k);
  return k;
}

}  // namespace

namespace bridge_segment {

BCURVE_DATA* bezier(const double* start, const double* end, int degree) {
  if (degree < 1 || degree > 7) return nullptr;
  const int n = degree, half = (n - 1) / 2;
  std::vector<double> xyz(3 * (n + 1), 0.0);
  // P_j = sum_i C(j, i) D_i (n - i)! / n!, and from the end with (-1)^i.
  for (int j = 0; j <= half; ++j) {
    double binom = 1, fall = 1;
    for (int i = 0; i <= j; ++i) {
      if (i > 0) {
        binom = binom * (j - i + 1) / i;
        fall *= n - i + 1;
      }
      const double w = binom / fall, s = (i % 2) ? -1.0 : 1.0;
      for (int c = 0; c < 3; ++c) {
        xyz[3 * j + c] += w * start[3 * i + c];
        xyz[3 * (n - j) + c] += s * w * end[3 * i + c];
      }
    }
  }
  return segment_data(n + 1, xyz);
}

}  // namespace bridge_segment

extern "C" {

BCURVE_DATA* BCEV_create_exact(const BCDF_s* df) {
  if (BCDF_check_defining_data(df) != 0) return nullptr;
  const int count = df->points->count;
  std::vector<double> params(count);
  if (df->params) {
    std::memcpy(params.data(), df->params, sizeof(double) * count);
  } else {
    params[0] = 0;
    for (int i = 1; i < count; ++i)
      params[i] = params[i - 1] + distance(df->points->points + 3 * (i - 1), df->points->points + 3 * i);
    for (int i = 1; i < count; ++i) params[i] /= params[count - 1];
  }
  // Second derivatives from the slopes and curvatures as they are now.
  double second[2][3] = {};
  for (int e = 0; e < 2; ++e)
    if (df->curvature_set[e]) scale(df->curvature[e], dot(df->slope[e], df->slope[e]), second[e]);
  BCDF_s work = *df;
  std::memcpy(work.second, second, sizeof second);
  if (count > 2) return collocation_curve(&work, params.data());
  // Two points: one Bezier segment, mapped onto the parameters.
  const double span = params[1] - params[0];
  const double* p = df->points->points;
  double a[9] = {p[0], p[1], p[2]}, b[9] = {p[3], p[4], p[5]};
  for (int c = 0; c < 3; ++c) {
    a[3 + c] = work.slope[0][c] * span;
    b[3 + c] = work.slope[1][c] * span;
    a[6 + c] = second[0][c] * span * span;
    b[6 + c] = second[1][c] * span * span;
  }
  BCURVE_DATA* data = bridge_segment::bezier(a, b, df->order - 1);
  if (data && (params[0] != 0 || params[1] != 1))
    for (int i = 0; i < 2 * data->order; ++i) data->knots[i] = params[0] + span * data->knots[i];
  return data;
}

int bc_ask_min_radius(const BCURVE_DATA* data, double* radius, double* at) {
  if (!data || !radius) return 1;
  const int n = data->num_poles, k = data->order;
  double best = 0, best_t = data->knots[k - 1];
  std::vector<double> grid;
  for (int i = k - 1; i < n; ++i) {
    const double a = data->knots[i], b = data->knots[i + 1];
    if (!(b > a)) continue;
    for (int s = 0; s < 64; ++s) grid.push_back(a + (b - a) * s / 64.0);
  }
  grid.push_back(data->knots[n]);
  int best_i = 0;
  for (size_t i = 0; i < grid.size(); ++i) {
    const double c = curvature_at(data, grid[i]);
    if (c > best) {
      best = c;
      best_i = static_cast<int>(i);
      best_t = grid[i];
    }
  }
  // Golden-section refinement on the samples around the sharpest one.
  if (best > 0 && grid.size() > 2) {
    double lo = grid[best_i > 0 ? best_i - 1 : 0], hi = grid[best_i + 1 < static_cast<int>(grid.size()) ? best_i + 1 : best_i];
    const double g = 0.5 * (std::sqrt(5.0) - 1);
    for (int it = 0; it < 40 && hi - lo > 1e-14; ++it) {
      const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
      if (curvature_at(data, x1) > curvature_at(data, x2)) hi = x2;
      else lo = x1;
    }
    const double t = 0.5 * (lo + hi), c = curvature_at(data, t);
    if (c > best) {
      best = c;
      best_t = t;
    }
  }
  *radius = best > 1e-19 ? 1.0 / best : 1e19;
  if (at) *at = best_t;
  return 0;
}

}  // extern "C"
