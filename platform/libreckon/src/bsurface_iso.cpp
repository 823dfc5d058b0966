// Isoparametric B-curves of B-surface data and the reversal or exchange of
// its parameter directions.

#include "reckon/bsurface_iso.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "foundry/memory.h"
#include "numerics/bspline_basis.h"
#include "reckon/bsurface_ops.h"

namespace {

double* PoolDoubles(size_t n) { return static_cast<double*>(SM_alloc(n * sizeof(double))); }

// Homogeneous pole (i, j) of the data: u index i, v index j.
const double* Pole(const BSURF_DATA& bs, int i, int j) {
  return bs.poles + 4 * (static_cast<size_t>(i) * static_cast<size_t>(bs.num_poles_v) + static_cast<size_t>(j));
}

// Data from header counts, knots and homogeneous poles in the record's
// u-major layout (copied).
BSURF_DATA* MakeData(int nu, int nv, int ku, int kv, const double* knots_u, const double* knots_v,
                     const std::vector<double>& poles) {
  double* u = PoolDoubles(static_cast<size_t>(nu + ku));
  double* v = PoolDoubles(static_cast<size_t>(nv + kv));
  double** rows = static_cast<double**>(SM_calloc(static_cast<size_t>(nv), sizeof(double*)));
  const auto release = [&] {
    if (rows)
      for (int j = 0; j < nv; ++j) SM_free(rows[j]);
    SM_free(rows);
    SM_free(u);
    SM_free(v);
  };
  if (!u || !v || !rows) {
    release();
    return nullptr;
  }
  std::memcpy(u, knots_u, sizeof(double) * static_cast<size_t>(nu + ku));
  std::memcpy(v, knots_v, sizeof(double) * static_cast<size_t>(nv + kv));
  for (int j = 0; j < nv; ++j) {
    rows[j] = PoolDoubles(4 * static_cast<size_t>(nu));
    if (!rows[j]) {
      release();
      return nullptr;
    }
    for (int i = 0; i < nu; ++i)
      std::memcpy(rows[j] + 4 * i, poles.data() + 4 * (static_cast<size_t>(i) * nv + j), 4 * sizeof(double));
  }
  const int header[6] = {nu, nv, ku, kv, 0, 0};
  BSURF_DATA* out = ev43p0(header, u, v, rows);
  if (!out) release();
  return out;
}

}  // namespace

extern "C" {

BCURVE_DATA* em0918(const BSURF_DATA* bs, int direction, double t) {
  if (!bs || (direction != 1 && direction != 2)) return nullptr;
  const bool along_v = direction == 1;
  const int n_across = along_v ? bs->num_poles_u : bs->num_poles_v;
  const int k_across = along_v ? bs->order_u : bs->order_v;
  const double* knots_across = along_v ? bs->knots_u : bs->knots_v;
  const int n = along_v ? bs->num_poles_v : bs->num_poles_u;
  const int k = along_v ? bs->order_v : bs->order_u;
  const double* knots_along = along_v ? bs->knots_v : bs->knots_u;
  const double lo = knots_across[k_across - 1], hi = knots_across[n_across];
  const double s = t < lo ? lo : t > hi ? hi : t;
  const int span = NUM_bspline_find_span(n_across, k_across, knots_across, s, false);
  std::vector<double> basis(static_cast<size_t>(k_across));
  NUM_bspline_basis_derivs(span, s, k_across, knots_across, 0, basis.data());
  double* knots = PoolDoubles(static_cast<size_t>(n + k));
  double* poles = PoolDoubles(4 * static_cast<size_t>(n));
  if (!knots || !poles) {
    SM_free(knots);
    SM_free(poles);
    return nullptr;
  }
  std::memcpy(knots, knots_along, sizeof(double) * static_cast<size_t>(n + k));
  const int first = span - k_across + 1;
  for (int a = 0; a < n; ++a) {
    double* q = poles + 4 * a;
    q[0] = q[1] = q[2] = q[3] = 0.0;
    for (int b = 0; b < k_across; ++b) {
      const double* p = along_v ? Pole(*bs, first + b, a) : Pole(*bs, a, first + b);
      for (int c = 0; c < 4; ++c) q[c] += basis[static_cast<size_t>(b)] * p[c];
    }
  }
  BCURVE_DATA* curve = BCEV_from_nurb(k, n, knots, poles);
  if (!curve) {
    SM_free(knots);
    SM_free(poles);
  }
  return curve;
}

BSURF_DATA* bs_rev_dir(const BSURF_DATA* bs, int direction) {
  if (!bs || direction < 1 || direction > 3) return nullptr;
  const int nu = bs->num_poles_u, nv = bs->num_poles_v, ku = bs->order_u, kv = bs->order_v;
  if (direction == 3) {
    std::vector<double> poles(4 * static_cast<size_t>(nu) * static_cast<size_t>(nv));
    for (int i = 0; i < nu; ++i)
      for (int j = 0; j < nv; ++j)
        std::memcpy(poles.data() + 4 * (static_cast<size_t>(j) * nu + i), Pole(*bs, i, j), 4 * sizeof(double));
    BSURF_DATA* out = MakeData(nv, nu, kv, ku, bs->knots_v, bs->knots_u, poles);
    if (out) {
      out->periodic_u = bs->periodic_v;
      out->periodic_v = bs->periodic_u;
    }
    return out;
  }
  const bool u = direction == 1;
  const int n = u ? nu : nv, k = u ? ku : kv;
  const double* knots = u ? bs->knots_u : bs->knots_v;
  const double a = knots[k - 1], b = knots[n];
  std::vector<double> reversed(static_cast<size_t>(n + k));
  for (int i = 0; i < n + k; ++i) reversed[static_cast<size_t>(i)] = a + b - knots[n + k - 1 - i];
  std::vector<double> poles(4 * static_cast<size_t>(nu) * static_cast<size_t>(nv));
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      const int si = u ? nu - 1 - i : i, sj = u ? j : nv - 1 - j;
      std::memcpy(poles.data() + 4 * (static_cast<size_t>(i) * nv + j), Pole(*bs, si, sj), 4 * sizeof(double));
    }
  BSURF_DATA* out = MakeData(nu, nv, ku, kv, u ? reversed.data() : bs->knots_u, u ? bs->knots_v : reversed.data(), poles);
  if (out) {
    out->periodic_u = bs->periodic_u;
    out->periodic_v = bs->periodic_v;
  }
  return out;
}

}  // extern "C"
