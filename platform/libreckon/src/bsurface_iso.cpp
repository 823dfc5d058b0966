// Isoparametric B-curves of B-surface data.

#include <cstddef>
#include <vector>

#include "numerics/bspline_basis.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bsurface_ops.h"
#include "foundry/memory.h"

BCURVE_DATA* em0918(const BSURF_DATA* bs, int direction, double t) {
  if (!bs || !bs->poles || (direction != 1 && direction != 2)) return nullptr;
  // Direction 1 fixes u and runs along v; direction 2 fixes v and runs along u.
  const bool fix_u = direction == 1;
  const int n_fixed = fix_u ? bs->num_poles_u : bs->num_poles_v;
  const int k_fixed = fix_u ? bs->order_u : bs->order_v;
  const double* knots_fixed = fix_u ? bs->knots_u : bs->knots_v;
  const int n_run = fix_u ? bs->num_poles_v : bs->num_poles_u;
  const int k_run = fix_u ? bs->order_v : bs->order_u;
  const double* knots_run = fix_u ? bs->knots_v : bs->knots_u;
  if (n_fixed < k_fixed || n_run < k_run || k_fixed < 1 || k_run < 1 || !knots_fixed || !knots_run) return nullptr;
  const double lo = knots_fixed[k_fixed - 1], hi = knots_fixed[n_fixed];
  if (t < lo - 1e-12 || t > hi + 1e-12) return nullptr;
  const int span = NUM_bspline_find_span(n_fixed, k_fixed, knots_fixed, t, false);
  std::vector<double> basis(static_cast<size_t>(k_fixed));
  NUM_bspline_basis_derivs(span, t, k_fixed, knots_fixed, 0, basis.data());
  auto* knots = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(n_run + k_run)));
  auto* poles = static_cast<double*>(SM_calloc(static_cast<size_t>(4 * n_run), sizeof(double)));
  for (int i = 0; i < n_run + k_run; ++i) knots[i] = knots_run[i];
  for (int r = 0; r < n_run; ++r)
    for (int j = 0; j < k_fixed; ++j) {
      const int f = span - k_fixed + 1 + j;
      const size_t iu = static_cast<size_t>(fix_u ? f : r), iv = static_cast<size_t>(fix_u ? r : f);
      const double* p = bs->poles + 4 * (iu * static_cast<size_t>(bs->num_poles_v) + iv);
      for (int c = 0; c < 4; ++c) poles[4 * r + c] += basis[static_cast<size_t>(j)] * p[c];
    }
  const int header[3] = {n_run, k_run, fix_u ? bs->periodic_v : bs->periodic_u};
  BCURVE_DATA* curve = ev091p(header, knots, poles);
  if (!curve) {
    SM_free(knots);
    SM_free(poles);
  }
  return curve;
}
