// Least-squares refits of surfaces and curves to data points, the target
// data of a face and the automatic refit.

#include "featureapp/refit_surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "document/es.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "numerics/bspline_basis.h"
#include "numerics/dense.h"
#include "numerics/scale.h"
#include "reckon/bsurface_ops.h"
#include "vxengine/vx.h"

namespace {

// Fits B-spline surfaces and curves to points by least squares. The entry points check the record,
// obtain knots and parameters, have a fitter build and solve the normal equations, and copy the
// poles into a new record with unit weights. Gridded points are fitted one direction at a time,
// scattered ones as a single system, and curves with end conditions through poles written in terms
// of fewer unknowns. The automatic refit repeats the scattered fit with more patches, moving the
// parameters between passes. Light smoothing keeps the systems solvable where points are sparse.
constexpr int kBadRecord = 1;
constexpr int kSingular = 2;
// Unknowns of a scattered fit solved as one system.
constexpr int kLargestSystem = 2500;

// The end knots are repeated order times, which makes the ends clamped. Order 4 with 2 patches
// over [0, 1] gives 0 0 0 0 0.5 1 1 1 1: nine knots and 9 - 4 = 5 poles.
std::vector<double> UniformKnots(int order, int patches, double a, double b) {
  std::vector<double> k(static_cast<size_t>(order), a);
  for (int i = 1; i < patches; ++i) k.push_back(a + (b - a) * i / patches);
  k.insert(k.end(), static_cast<size_t>(order), b);
  return k;
}

// Basis values of the knots at t: the first pole's index and order values.
int Basis(const std::vector<double>& knots, int order, double t, std::vector<double>& values) {
  const int n = static_cast<int>(knots.size()) - order;
  values.assign(static_cast<size_t>(order), 0.0);
  const double lo = knots[static_cast<size_t>(order - 1)], hi = knots[static_cast<size_t>(n)];
  // Parameters outside the knot range are taken at its nearest end, so no basis is evaluated
  // beyond the clamped knots.
  t = std::min(std::max(t, lo), hi);
  const int span = NUM_bspline_find_span(n, order, knots.data(), t, false);
  NUM_bspline_basis_derivs(span, t, order, knots.data(), 0, values.data());
  // On span i the poles i - order + 1 to i are active: order 4 on span 5 uses poles 2 to 5.
  return span - order + 1;
}

// The mean diagonal of an n x n matrix: the scale of its smoothing.
double MeanDiagonal(const std::vector<double>& a, int n) {
  double trace = 0;
  for (int i = 0; i < n; ++i) trace += a[static_cast<size_t>(i) * n + i];
  // The floor keeps weights derived from this above zero even for an all-zero matrix.
  return std::max(trace / n, 1e-300);
}

// Adds w (x[i] - 2 x[i + 1] + x[i + 2])^2 along the line of count unknowns
// from first, stride apart: a light smoothing that keeps poles no point
// reaches in line with their neighbours.
void SmoothLine(std::vector<double>& a, int n, int first, int count, int stride, double w) {
  const double c[3] = {1, -2, 1};
  // Fewer than three unknowns have no second difference, so nothing is added for them.
  for (int k = 0; k + 2 < count; ++k) {
    const int idx[3] = {first + k * stride, first + (k + 1) * stride, first + (k + 2) * stride};
    for (int r = 0; r < 3; ++r)
      for (int q = 0; q < 3; ++q) a[static_cast<size_t>(idx[r]) * n + idx[q]] += w * c[r] * c[q];
  }
}

// Least squares in one parameter: poles (n x dim) of the knots nearest to
// the m data rows (dim values each) at their parameters.
bool Fit1D(const std::vector<double>& knots, int order, const std::vector<double>& params, const double* data, int dim,
           std::vector<double>& poles) {
  const int n = static_cast<int>(knots.size()) - order, m = static_cast<int>(params.size());
  // Fewer poles than the order cannot span one patch, and without data there is nothing to fit.
  if (n < order || m < 1) return false;
  std::vector<double> a(static_cast<size_t>(n * n), 0.0), b(static_cast<size_t>(n * dim), 0.0), values;
  for (int k = 0; k < m; ++k) {
    const int first = Basis(knots, order, params[static_cast<size_t>(k)], values);
    for (int i = 0; i < order; ++i) {
      const int r = first + i;
      // A data row touches only its order active poles, so the normal matrix is filled in a band
      // around the diagonal.
      for (int j = 0; j < order; ++j)
        a[static_cast<size_t>(r * n + first + j)] += values[static_cast<size_t>(i)] * values[static_cast<size_t>(j)];
      for (int c = 0; c < dim; ++c)
        b[static_cast<size_t>(r * dim + c)] += values[static_cast<size_t>(i)] * data[static_cast<size_t>(k * dim + c)];
    }
  }
  SmoothLine(a, n, 0, n, 1, 1e-9 * MeanDiagonal(a, n));
  // Basis products reach order - 1 places from the diagonal, but the smoothing reaches 2. For
  // order 2 the band must therefore be 2, not 1.
  const int band = std::max(order - 1, 2);
  if (!Vorn::Math::cholesky_factor(n, a.data(), band, 1e-300)) return false;
  poles.assign(static_cast<size_t>(n * dim), 0.0);
  std::vector<double> column(static_cast<size_t>(n));
  // The matrix does not depend on the data values, so one factorisation serves every column.
  for (int c = 0; c < dim; ++c) {
    for (int i = 0; i < n; ++i) column[static_cast<size_t>(i)] = b[static_cast<size_t>(i * dim + c)];
    Vorn::Math::cholesky_solve(n, a.data(), band, column.data());
    for (int i = 0; i < n; ++i) poles[static_cast<size_t>(i * dim + c)] = column[static_cast<size_t>(i)];
  }
  return true;
}

// Least squares of scattered points: poles u-major (iu nv + iv), 3 values
// each; base (may be null) pulls the poles lightly towards its own.
bool FitScattered(const std::vector<double>& ku, int ou, const std::vector<double>& kv, int ov,
                  const std::vector<double>& s, const std::vector<double>& t, const std::vector<double>& xyz,
                  const double* base_poles, std::vector<double>& poles) {
  const int nu = static_cast<int>(ku.size()) - ou, nv = static_cast<int>(kv.size()) - ov, n = nu * nv;
  // The system is a full matrix, so its size is limited before the memory is taken: 2500 unknowns
  // already need 6.25 million doubles, about 50 MB.
  if (n < 1 || n > kLargestSystem) return false;
  std::vector<double> a(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0), b(static_cast<size_t>(n * 3), 0.0);
  std::vector<double> bu, bv;
  for (size_t k = 0; k < s.size(); ++k) {
    const int fu = Basis(ku, ou, s[k], bu), fv = Basis(kv, ov, t[k], bv);
    // The weight of a pole at a point is the product of its u and v basis values. With order 4
    // both ways, 16 poles share each point.
    std::vector<std::pair<int, double>> row;
    for (int i = 0; i < ou; ++i)
      for (int j = 0; j < ov; ++j)
        row.emplace_back((fu + i) * nv + fv + j, bu[static_cast<size_t>(i)] * bv[static_cast<size_t>(j)]);
    for (const auto& [r, wr] : row) {
      for (const auto& [c, wc] : row) a[static_cast<size_t>(r) * n + c] += wr * wc;
      for (int d = 0; d < 3; ++d) b[static_cast<size_t>(r * 3 + d)] += wr * xyz[3 * k + d];
    }
  }
  // Taken once before smoothing, so that both directions get the same weight.
  const double w = 1e-8 * MeanDiagonal(a, n);
  // In the u-major layout, neighbours in v are 1 apart and neighbours in u are nv apart, hence the
  // two strides.
  for (int iu = 0; iu < nu; ++iu) SmoothLine(a, n, iu * nv, nv, 1, w);
  for (int iv = 0; iv < nv; ++iv) SmoothLine(a, n, iv, nu, nv, w);
  if (base_poles) {
    // About a hundred times the smoothing weight: poles that few points reach settle near the
    // base, while well-covered ones follow the data.
    const double pull = 1e-6 * MeanDiagonal(a, n);
    for (int i = 0; i < n; ++i) {
      a[static_cast<size_t>(i) * n + i] += pull;
      // Base poles are stored as weighted coordinates followed by the weight, so the division
      // recovers the actual position.
      for (int d = 0; d < 3; ++d)
        b[static_cast<size_t>(i * 3 + d)] += pull * base_poles[4 * i + d] / base_poles[4 * i + 3];
    }
  }
  // Neighbours in u lie nv places apart in the matrix, so it is factored at full width and not as
  // a narrow band.
  if (!Vorn::Math::cholesky_factor(n, a.data(), n - 1, 1e-300)) return false;
  poles.assign(static_cast<size_t>(n * 3), 0.0);
  std::vector<double> column(static_cast<size_t>(n));
  for (int d = 0; d < 3; ++d) {
    for (int i = 0; i < n; ++i) column[static_cast<size_t>(i)] = b[static_cast<size_t>(i * 3 + d)];
    Vorn::Math::cholesky_solve(n, a.data(), n - 1, column.data());
    for (int i = 0; i < n; ++i) poles[static_cast<size_t>(i * 3 + d)] = column[static_cast<size_t>(i)];
  }
  return true;
}

BSURF_DATA* Record(const std::vector<double>& ku, int ou, const std::vector<double>& kv, int ov,
                   const std::vector<double>& poles) {
  const int nu = static_cast<int>(ku.size()) - ou, nv = static_cast<int>(kv.size()) - ov;
  auto* u = static_cast<double*>(SM_alloc(sizeof(double) * ku.size()));
  auto* v = static_cast<double*>(SM_alloc(sizeof(double) * kv.size()));
  auto* p = static_cast<double*>(SM_alloc(sizeof(double) * 4 * static_cast<size_t>(nu * nv)));
  std::copy(ku.begin(), ku.end(), u);
  std::copy(kv.begin(), kv.end(), v);
  for (int i = 0; i < nu * nv; ++i) {
    for (int d = 0; d < 3; ++d) p[4 * i + d] = poles[static_cast<size_t>(3 * i + d)];
    // Unit weights make the surface non-rational, so the coordinates above need no multiplication.
    p[4 * i + 3] = 1.0;
  }
  BSURF_DATA* data = BSEV_from_nurb(ou, ov, nu, nv, u, v, p);
  // The arrays are freed here only when no record was made; otherwise the record goes on using
  // them.
  if (!data) {
    SM_free(u);
    SM_free(v);
    SM_free(p);
  }
  return data;
}

// The given knots (patches + 2 order - 1 of them), else uniform clamped
// ones over [a, b]; *bad set for an order below 2 or patches below 1.
std::vector<double> KnotsOf(const double* given, int order, int patches, double a, double b, int* bad) {
  // The flag is set but not cleared here, so a caller can pass the same one for both directions
  // and test it once.
  if (order < 2 || patches < 1) {
    *bad = 1;
    return {};
  }
  if (given) return std::vector<double>(given, given + patches + 2 * order - 1);
  return UniformKnots(order, patches, a, b);
}

// The poles of a grid of points (s outer, t inner) fitted direction by
// direction: u-major, 3 values each.
bool FitGrid(const std::vector<double>& ku, int ou, const std::vector<double>& kv, int ov,
             const std::vector<double>& s, const std::vector<double>& t, const std::vector<double>& xyz,
             std::vector<double>& poles) {
  const int ns = static_cast<int>(s.size()), nt = static_cast<int>(t.size());
  const int nu = static_cast<int>(ku.size()) - ou, nv = static_cast<int>(kv.size()) - ov;
  // Each s row along t: ns rows of nv poles.
  std::vector<double> rows(static_cast<size_t>(ns * nv * 3)), row_poles;
  for (int i = 0; i < ns; ++i) {
    // Every row has to share the same t values, which is what makes this split into single
    // directions possible.
    if (!Fit1D(kv, ov, t, &xyz[static_cast<size_t>(i * nt * 3)], 3, row_poles)) return false;
    std::copy(row_poles.begin(), row_poles.end(), rows.begin() + i * nv * 3);
  }
  // Then each v pole along s, all at once as nv * 3 columns.
  std::vector<double> columns(static_cast<size_t>(ns * nv * 3));
  for (int i = 0; i < ns; ++i)
    for (int j = 0; j < nv * 3; ++j) columns[static_cast<size_t>(i * nv * 3 + j)] = rows[static_cast<size_t>(i * nv * 3 + j)];
  std::vector<double> out;
  // Whole rows of poles are treated as one data value: with nv = 5 each s sample has 15 numbers,
  // and a single factorisation fits them all.
  if (!Fit1D(ku, ou, s, columns.data(), nv * 3, out)) return false;
  poles.assign(static_cast<size_t>(nu * nv * 3), 0.0);
  for (int iu = 0; iu < nu; ++iu)
    for (int j = 0; j < nv * 3; ++j) poles[static_cast<size_t>(iu * nv * 3 + j)] = out[static_cast<size_t>(iu * nv * 3 + j)];
  return true;
}

// One pole as an affine function of the unknowns: base + sum of x[u] coef.
struct AffinePole {
  double base[3] = {0, 0, 0};
  // A free pole has three terms, one unit vector for each coordinate. A pole tied to an end
  // tangent has a single term whose coefficient is a vector, so its three coordinates move
  // together.
  std::vector<std::pair<int, std::array<double, 3>>> terms;
};

// Least squares with end conditions: the constrained end poles follow
// from the end data and one free tangent length per end, the others are
// free; poles n x 3.
bool FitCurveWithEnds(const REFIT_INFO& info, const std::vector<double>& knots, const std::vector<double>& params,
                      const std::vector<double>& data, std::vector<double>& poles) {
  const int order = info.order_u, n = static_cast<int>(knots.size()) - order;
  // The end order is the number of poles an end fixes: 0 none, 1 the position, 2 the tangent
  // direction too, 3 the second derivative too.
  const int fixed[2] = {std::clamp(info.end_order[0], 0, 3), std::clamp(info.end_order[1], 0, 3)};
  // The two ends must not claim the same pole, and the poles one end uses must all be active in
  // its end span.
  if (fixed[0] + fixed[1] > n || std::max(fixed[0], fixed[1]) > order) return false;
  std::vector<AffinePole> pole(static_cast<size_t>(n));
  int unknowns = 0;
  int length_unknown[2] = {-1, -1};
  for (int e = 0; e < 2; ++e)
    if (fixed[e] >= 2) length_unknown[e] = unknowns++;
  // With 6 poles and end orders 2 and 1, poles 2 to 4 are free: 9 unknowns, plus 1 tangent length,
  // make 10.
  for (int i = fixed[0]; i < n - fixed[1]; ++i) {
    for (int d = 0; d < 3; ++d) {
      std::array<double, 3> c{0, 0, 0};
      c[static_cast<size_t>(d)] = 1.0;
      pole[static_cast<size_t>(i)].terms.emplace_back(unknowns++, c);
    }
  }
  for (int e = 0; e < 2; ++e) {
    if (fixed[e] == 0) continue;
    // Pole indices from the end inwards; the tangent runs inwards at the end.
    const int i0 = e == 0 ? 0 : n - 1, step = e == 0 ? 1 : -1;
    // At the far end the neighbouring pole lies behind the end point, against the tangent, so the
    // sign turns there.
    const double sense = e == 0 ? 1.0 : -1.0;
    AffinePole& p0 = pole[static_cast<size_t>(i0)];
    for (int d = 0; d < 3; ++d) p0.base[d] = info.end_point[e][d];
    if (fixed[e] < 2) continue;
    AffinePole& p1 = pole[static_cast<size_t>(i0 + step)];
    std::array<double, 3> t{};
    for (int d = 0; d < 3; ++d) {
      // The second pole is the end point plus an unknown length times the tangent. This holds the
      // direction and leaves the magnitude to the fit.
      p1.base[d] = p0.base[d];
      t[static_cast<size_t>(d)] = sense * info.end_tangent[e][d];
    }
    p1.terms.emplace_back(length_unknown[e], t);
    if (fixed[e] < 3) continue;
    // Second derivative at the end: N0'' P0 + N1'' P1 + N2'' P2 = D2.
    const double at = e == 0 ? knots[static_cast<size_t>(order - 1)] : knots[static_cast<size_t>(n)];
    // At the far end the last span with any width is used, as the knot there closes the range.
    const int span = e == 0 ? order - 1 : n - 1;
    std::vector<double> ders(static_cast<size_t>(3 * order));
    NUM_bspline_basis_derivs(span, at, order, knots.data(), 2, ders.data());
    const int first = span - order + 1;
    // Derivatives are stored in rows of order values, so the second derivatives start at 2 *
    // order.
    auto second = [&](int i) { return ders[static_cast<size_t>(2 * order + i - first)]; };
    // For one cubic patch over [0, 1] these are 6, -12 and 6 at the start, which gives P2 = D2 / 6
    // + P0 + 2 x t, where x is the tangent length.
    const double a0 = second(i0), a1 = second(i0 + step), a2 = second(i0 + 2 * step);
    // The third pole is found by dividing by its second derivative, so one that vanishes cannot
    // meet the condition.
    if (std::fabs(a2) < 1e-300) return false;
    AffinePole& p2 = pole[static_cast<size_t>(i0 + 2 * step)];
    std::array<double, 3> g{};
    for (int d = 0; d < 3; ++d) {
      p2.base[d] = (info.end_second[e][d] - (a0 + a1) * p0.base[d]) / a2;
      g[static_cast<size_t>(d)] = -a1 / a2 * t[static_cast<size_t>(d)];
    }
    // The third pole shares the tangent length of the second. With an unknown of its own, the
    // end's second derivative would no longer hold.
    p2.terms.emplace_back(length_unknown[e], g);
  }
  if (unknowns == 0) return false;
  std::vector<double> a(static_cast<size_t>(unknowns) * unknowns, 0.0), b(static_cast<size_t>(unknowns), 0.0);
  std::vector<double> values, row(static_cast<size_t>(unknowns));
  for (size_t k = 0; k < params.size(); ++k) {
    const int first = Basis(knots, order, params[k], values);
    // The coordinates cannot be solved apart as in Fit1D, because a tangent length enters x, y and
    // z alike. Each one gives its own equation in a common system.
    for (int d = 0; d < 3; ++d) {
      std::fill(row.begin(), row.end(), 0.0);
      double rhs = data[3 * k + static_cast<size_t>(d)];
      for (int j = 0; j < order; ++j) {
        const double w = values[static_cast<size_t>(j)];
        const AffinePole& p = pole[static_cast<size_t>(first + j)];
        // The known part of the pole goes to the right side, leaving only the unknowns on the
        // left.
        rhs -= w * p.base[d];
        for (const auto& [u, c] : p.terms) row[static_cast<size_t>(u)] += w * c[static_cast<size_t>(d)];
      }
      for (int r = 0; r < unknowns; ++r) {
        if (row[static_cast<size_t>(r)] == 0.0) continue;
        for (int c = 0; c < unknowns; ++c)
          a[static_cast<size_t>(r) * unknowns + c] += row[static_cast<size_t>(r)] * row[static_cast<size_t>(c)];
        b[static_cast<size_t>(r)] += row[static_cast<size_t>(r)] * rhs;
      }
    }
  }
  // A very small addition to the diagonal keeps the matrix factorable when the points leave some
  // unknown undetermined.
  const double w = 1e-10 * MeanDiagonal(a, unknowns);
  for (int i = 0; i < unknowns; ++i) a[static_cast<size_t>(i) * unknowns + i] += w;
  if (!Vorn::Math::cholesky_factor(unknowns, a.data(), unknowns - 1, 1e-300)) return false;
  Vorn::Math::cholesky_solve(unknowns, a.data(), unknowns - 1, b.data());
  poles.assign(static_cast<size_t>(n * 3), 0.0);
  for (int i = 0; i < n; ++i) {
    const AffinePole& p = pole[static_cast<size_t>(i)];
    for (int d = 0; d < 3; ++d) {
      double v = p.base[d];
      // The solution holds lengths and free coordinates; putting them back into the affine form
      // gives the actual poles.
      for (const auto& [u, c] : p.terms) v += b[static_cast<size_t>(u)] * c[static_cast<size_t>(d)];
      poles[static_cast<size_t>(3 * i + d)] = v;
    }
  }
  return true;
}

// The points of the record as flat lists; true when they form the grid of
// the record's sample counts (s outer, t inner).
bool PointsOf(const REFIT_INFO& info, std::vector<double>& s, std::vector<double>& t, std::vector<double>& xyz) {
  const DATA_POINT_INFO& p = *info.points;
  s.clear();
  t.clear();
  xyz.clear();
  for (int k = 0; k < p.count; ++k) {
    // Missing coordinates count as 0, so planar data can be fitted as well.
    for (int d = 0; d < 3; ++d) xyz.push_back(d < p.n_coordinates ? p.coordinates[d][k] : 0.0);
    s.push_back(p.n_parameters > 0 ? p.parameters[0][k] : 0.0);
    t.push_back(p.n_parameters > 1 ? p.parameters[1][k] : 0.0);
  }
  const int ns = info.samples_u, nt = info.samples_v;
  // On a false return s and t still hold one value per point, the form the scattered fit needs.
  if (ns < 1 || nt < 1 || ns * nt != p.count) return false;
  for (int i = 0; i < ns; ++i)
    for (int j = 0; j < nt; ++j) {
      const int k = i * nt + j;
      // The comparison is exact: parameters that differ only by rounding make the points count as
      // scattered. With 2 x 3 samples, point 4 must have the s of point 3 and the t of point 1.
      if (s[static_cast<size_t>(k)] != s[static_cast<size_t>(i * nt)] || t[static_cast<size_t>(k)] != t[static_cast<size_t>(j)])
        return false;
    }
  std::vector<double> gs, gt;
  for (int i = 0; i < ns; ++i) gs.push_back(s[static_cast<size_t>(i * nt)]);
  for (int j = 0; j < nt; ++j) gt.push_back(t[static_cast<size_t>(j)]);
  // For a grid the lists shrink to one value per row and per column, while the coordinates keep
  // every point with t running fastest.
  s = gs;
  t = gt;
  return true;
}

// At least twice as many samples as poles, and at least three for each patch plus one. Order 4
// with 2 patches gives max(10, 7) = 10; order 2 with 5 patches gives max(12, 16) = 16.
int SampleCount(int order, int patches) { return std::max(2 * (order + patches - 1), 3 * patches + 1); }

// Position and first derivatives of B-surface data.
bool Eval1(const BSURF_DATA* bs, double u, double v, double out[9]) { return ev4300(bs, u, v, 1, out) == 0; }

// The parameters of each point moved to its foot on the surface (a few
// Newton steps, within [0, 1]); the largest distance after.
double RefineParameters(const BSURF_DATA* bs, std::vector<double>& s, std::vector<double>& t,
                        const std::vector<double>& xyz) {
  double worst = 0;
  for (size_t k = 0; k < s.size(); ++k) {
    double d[9];
    // Each step solves a 2 x 2 system from the first derivatives alone, without curvature terms.
    // Values 0 to 2 of d are the position, 3 to 5 the u derivative and 6 to 8 the v derivative.
    for (int step = 0; step < 6; ++step) {
      if (!Eval1(bs, s[k], t[k], d)) break;
      const double r[3] = {d[0] - xyz[3 * k], d[1] - xyz[3 * k + 1], d[2] - xyz[3 * k + 2]};
      const double a = d[3] * d[3] + d[4] * d[4] + d[5] * d[5], b = d[3] * d[6] + d[4] * d[7] + d[5] * d[8];
      const double c = d[6] * d[6] + d[7] * d[7] + d[8] * d[8];
      const double gu = r[0] * d[3] + r[1] * d[4] + r[2] * d[5], gv = r[0] * d[6] + r[1] * d[7] + r[2] * d[8];
      const double det = a * c - b * b;
      // Stops where the two derivatives are parallel or vanish, as at a pole of the surface. The
      // negated form also catches NaN.
      if (!(std::fabs(det) > 1e-300)) break;
      s[k] = std::min(1.0, std::max(0.0, s[k] - (c * gu - b * gv) / det));
      t[k] = std::min(1.0, std::max(0.0, t[k] - (a * gv - b * gu) / det));
    }
    // The point is evaluated again because the last step moved the parameters after d was filled.
    double p[3];
    if (ev4300(bs, s[k], t[k], 0, p) == 0)
      worst = std::max(worst, std::hypot(p[0] - xyz[3 * k], p[1] - xyz[3 * k + 1], p[2] - xyz[3 * k + 2]));
  }
  return worst;
}

}  // namespace

extern "C" {

int REFITSRF_refit_surface(const REFIT_INFO* info, BSURF_DATA** surface) {
  if (!surface) return kBadRecord;
  *surface = nullptr;
  if (!info || info->order_u < 2 || info->order_v < 2) return kBadRecord;
  int bad = 0;
  std::vector<double> s, t, xyz;
  bool grid = false;
  // Points are expected to have parameters in [0, 1]; when a base surface is sampled, its own knot
  // range replaces this box.
  double box[4] = {0, 1, 0, 1};
  // Given points take precedence, and the base is sampled only when there are none.
  if (info->points && info->points->count > 0) {
    grid = PointsOf(*info, s, t, xyz);
  } else if (info->base && info->evaluator) {
    const BSURF_DATA& b = *info->base;
    // The usable range of a knot list runs from index order - 1 to the index equal to the pole
    // count; knots outside it only shape the ends.
    box[0] = b.knots_u[b.order_u - 1];
    box[1] = b.knots_u[b.num_poles_u];
    box[2] = b.knots_v[b.order_v - 1];
    box[3] = b.knots_v[b.num_poles_v];
    // With order at least 2 and patches raised to 1 the count is at least 4, so the divisions by
    // ns - 1 and nt - 1 below are by nonzero numbers.
    const int ns = SampleCount(info->order_u, std::max(info->patches_u, 1));
    const int nt = SampleCount(info->order_v, std::max(info->patches_v, 1));
    for (int i = 0; i < ns; ++i) s.push_back(box[0] + (box[1] - box[0]) * i / (ns - 1));
    for (int j = 0; j < nt; ++j) t.push_back(box[2] + (box[3] - box[2]) * j / (nt - 1));
    // The s loop must be the outer one, because FitGrid reads the points with t running fastest.
    for (double u : s)
      for (double v : t) {
        double p[3];
        // Starts as a failure, so an evaluator that reports nothing is not taken for a success.
        int status = 1;
        info->evaluator(info->base, u, v, p, &status);
        if (status != 0) return kBadRecord;
        xyz.insert(xyz.end(), p, p + 3);
      }
    grid = true;
  } else {
    return kBadRecord;
  }
  const std::vector<double> ku = KnotsOf(info->knots_u, info->order_u, info->patches_u, box[0], box[1], &bad);
  const std::vector<double> kv = KnotsOf(info->knots_v, info->order_v, info->patches_v, box[2], box[3], &bad);
  if (bad) return kBadRecord;
  std::vector<double> poles;
  // The grid fit solves two small banded systems and is not bound by the size limit of the
  // scattered fit.
  if (!(grid ? FitGrid(ku, info->order_u, kv, info->order_v, s, t, xyz, poles)
             : FitScattered(ku, info->order_u, kv, info->order_v, s, t, xyz, nullptr, poles)))
    return kSingular;
  *surface = Record(ku, info->order_u, kv, info->order_v, poles);
  return *surface ? 0 : kSingular;
}

int REFITSRF_refit_curve(const REFIT_INFO* info, BCURVE_DATA** curve) {
  if (!curve) return kBadRecord;
  *curve = nullptr;
  if (!info || !info->points || info->points->count < 1 || info->points->n_parameters < 1) return kBadRecord;
  int bad = 0;
  const std::vector<double> k = KnotsOf(info->knots_u, info->order_u, info->patches_u, 0.0, 1.0, &bad);
  if (bad) return kBadRecord;
  const DATA_POINT_INFO& p = *info->points;
  std::vector<double> params(p.parameters[0], p.parameters[0] + p.count), data;
  for (int i = 0; i < p.count; ++i)
    for (int d = 0; d < 3; ++d) data.push_back(d < p.n_coordinates ? p.coordinates[d][i] : 0.0);
  std::vector<double> poles;
  if (info->end_order[0] > 0 || info->end_order[1] > 0) {
    const int n_poles = static_cast<int>(k.size()) - info->order_u;
    // Checked here as well as in the fitter so that too many end conditions are reported as a bad
    // record and not as a singular system.
    if (std::clamp(info->end_order[0], 0, 3) + std::clamp(info->end_order[1], 0, 3) > n_poles) return kBadRecord;
    if (!FitCurveWithEnds(*info, k, params, data, poles)) return kSingular;
  } else if (!Fit1D(k, info->order_u, params, data.data(), 3, poles)) {
    return kSingular;
  }
  const int n = static_cast<int>(k.size()) - info->order_u;
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * k.size()));
  auto* h = static_cast<double*>(SM_alloc(sizeof(double) * 4 * static_cast<size_t>(n)));
  std::copy(k.begin(), k.end(), knots);
  for (int i = 0; i < n; ++i) {
    for (int d = 0; d < 3; ++d) h[4 * i + d] = poles[static_cast<size_t>(3 * i + d)];
    h[4 * i + 3] = 1.0;
  }
  *curve = BCEV_from_nurb(info->order_u, n, knots, h);
  if (!*curve) {
    // Without a curve the two arrays still belong to this function and have to be given back.
    SM_free(knots);
    SM_free(h);
    return kSingular;
  }
  return 0;
}

int REFITSRF_wrap_to_points(const REFIT_INFO* info, BSURF_DATA** surface) {
  if (!surface) return kBadRecord;
  *surface = nullptr;
  if (!info || !info->base || !info->points || info->points->count < 1) return kBadRecord;
  const BSURF_DATA& b = *info->base;
  // The base's own knots and orders are reused, so the result has the same pole layout and its
  // poles can be matched one by one with the base's.
  const std::vector<double> ku(b.knots_u, b.knots_u + b.num_poles_u + b.order_u);
  const std::vector<double> kv(b.knots_v, b.knots_v + b.num_poles_v + b.order_v);
  std::vector<double> s, t, xyz, poles;
  REFIT_INFO scattered = *info;
  // Zero sample counts in the copy make PointsOf keep one parameter pair per point even when the
  // points form a grid, as FitScattered needs. The caller's record is not changed.
  scattered.samples_u = scattered.samples_v = 0;
  PointsOf(scattered, s, t, xyz);
  if (!FitScattered(ku, b.order_u, kv, b.order_v, s, t, xyz, b.poles, poles)) return kSingular;
  *surface = Record(ku, b.order_u, kv, b.order_v, poles);
  return *surface ? 0 : kSingular;
}

int REFITSRF_auto(int kind, const BSURF_DATA* base, REFIT_CORE_data_t* core, const int flags[2],
                  BSURF_DATA** surface) {
  (void)flags;
  if (!surface) return kBadRecord;
  *surface = nullptr;
  if (kind != 1 || !core || !core->points || core->points->count < 1 || core->degree_u < 1 || core->degree_v < 1)
    return kBadRecord;
  (void)base;
  const DATA_POINT_INFO& p = *core->points;
  std::vector<double> s, t, xyz;
  for (int k = 0; k < p.count; ++k) {
    for (int d = 0; d < 3; ++d) xyz.push_back(d < p.n_coordinates ? p.coordinates[d][k] : 0.0);
    // The fits below use knots over [0, 1], so parameters are brought into that range first;
    // missing ones become 0.
    s.push_back(p.n_parameters > 0 ? std::min(1.0, std::max(0.0, p.parameters[0][k])) : 0.0);
    t.push_back(p.n_parameters > 1 ? std::min(1.0, std::max(0.0, p.parameters[1][k])) : 0.0);
  }
  const int ou = core->degree_u + 1, ov = core->degree_v + 1;
  BSURF_DATA* best = nullptr;
  double best_error = 0;
  // The patch count grows equally in both directions until the tolerance is met, the points run
  // out or 16 is reached.
  for (int patches = 1; patches <= 16; ++patches) {
    const std::vector<double> ku = UniformKnots(ou, patches, 0, 1), kv = UniformKnots(ov, patches, 0, 1);
    // No more poles than points: at degree 3, one patch has 16 poles and two patches have 5 x 5 =
    // 25, so 20 points stop after the first.
    if ((patches + ou - 1) * (patches + ov - 1) > static_cast<int>(s.size())) break;
    std::vector<double> poles;
    BSURF_DATA* fit = nullptr;
    double error = 0;
    // Fitting and moving the parameters take turns, each improving the input of the other. The
    // moved parameters also carry over to the next patch count.
    for (int pass = 0; pass < 3; ++pass) {
      if (!FitScattered(ku, ou, kv, ov, s, t, xyz, nullptr, poles)) break;
      // The surface of the previous pass is released only after the new poles are solved, so a
      // failed solve leaves it in place as the result of this patch count.
      ev4350(fit);
      fit = Record(ku, ou, kv, ov, poles);
      if (!fit) break;
      error = RefineParameters(fit, s, t, xyz);
    }
    // When a finer fit cannot be made, the surface of the previous patch count remains the answer.
    if (!fit) break;
    ev4350(best);
    best = fit;
    best_error = error;
    if (error <= core->tolerance) break;
  }
  if (!best) return kSingular;
  core->achieved_error = best_error;
  *surface = best;
  return 0;
}

int REFITSRF_get_target_data_01(REFIT_CORE_data_t* core) {
  if (!core || core->n_targets < 1 || !core->targets) return 1;
  const int face = static_cast<int>(ES_solid_ask_kernvex_tag(core->targets[0]));
  int surface = 0;
  VX_UVBOX_s box{};
  if (!face || Vorn::Error::KernelCode([&] { return VX_FACE_ask_surf(face, &surface); }) != 0 || !surface ||
      Vorn::Error::KernelCode([&] { return VX_FACE_find_uvbox(face, &box); }) != 0)
    return 1;
  // 24 steps each way give 25 x 25 = 625 candidate positions over the face's parameter box.
  constexpr int kGrid = 24;
  std::vector<VX_UV_s> uvs;
  for (int i = 0; i <= kGrid; ++i)
    for (int j = 0; j <= kGrid; ++j)
      uvs.push_back(VX_UV_s{box.param[0] + (box.param[2] - box.param[0]) * i / kGrid,
                            box.param[1] + (box.param[3] - box.param[1]) * j / kGrid});
  std::vector<int> inside(uvs.size(), 0);
  const VX_FACE_contains_vectors_o_s options{2, true};
  if (Vorn::Error::KernelCode([&] {
        return VX_FACE_contains_vectors(face, &options, static_cast<int>(uvs.size()), uvs.data(), inside.data());
      }) != 0)
    return 1;
  DATA_POINT_INFO* points = FFU_construct_data_point_info(3, 2, static_cast<int>(uvs.size()));
  for (size_t k = 0; k < uvs.size(); ++k) {
    // The parameter box can reach past the trimmed face, so positions off the face are dropped.
    if (!inside[k]) continue;
    VX_VECTOR_s p{};
    if (Vorn::Error::KernelCode([&] { return VX_SURF_eval(surface, uvs[k], 0, 0, false, &p); }) != 0) continue;
    const double xyz[3] = {p.x * pxsfac[1], p.y * pxsfac[1], p.z * pxsfac[1]};
    // Parameters are stored as fractions of the box, which is the [0, 1] range REFITSRF_auto works
    // in.
    const double st[2] = {(uvs[k].u - box.param[0]) / (box.param[2] - box.param[0]),
                          (uvs[k].v - box.param[1]) / (box.param[3] - box.param[1])};
    FFU_append_data_point(points, xyz, st);
  }
  // Too few points on the face count as failure, and the record keeps the points it had.
  if (points->count < 16) {
    FFU_destruct_data_point_info(points);
    return 1;
  }
  // The old points go only after the new set is complete, and the record then owns the new one.
  FFU_destruct_data_point_info(core->points);
  core->points = points;
  return 0;
}

}  // extern "C"
