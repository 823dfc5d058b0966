// Iso-parameter curves of B-surface data, reversal of a direction and the
// knot-snapping split of a B-curve.

#include "reckon/bsurface_iso.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "numerics/bspline_basis.h"
#include "reckon/bcurve_loops.h"
#include "reckon/bsurface_ops.h"

namespace {

// Extracts a curve at a fixed parameter from B-surface data, reverses or swaps its directions, and
// splits a B-curve after snapping the split parameter to a nearby knot. The two surface functions
// read poles through Pole, build new arrays with PoolDoubles and hand them to a constructor,
// freeing them themselves if it refuses. Their input stays unchanged and shares no arrays with the
// result. PoolDoubles returns zeroed memory, which the pole sums rely on, and asks for at least
// one element.
double* PoolDoubles(size_t n) { return static_cast<double*>(SM_calloc(n > 0 ? n : 1, sizeof(double))); }

// The homogeneous pole (iu, iv): the records hold u columns of v poles.
const double* Pole(const BSURF_DATA& b, int iu, int iv) { return b.poles + 4 * (iu * b.num_poles_v + iv); }

}  // namespace

extern "C" {

// Direction 1 holds u at t and gives a curve running in v; direction 2 holds v and gives a curve
// in u. The pole and knot counts of the curve are those of the running direction.
BCURVE_DATA* em0918(const BSURF_DATA* bs, int direction, double t) {
  if (!bs || !bs->poles || !bs->knots_u || !bs->knots_v || (direction != 1 && direction != 2)) return nullptr;
  const bool fixed_u = direction == 1;
  const int n_fixed = fixed_u ? bs->num_poles_u : bs->num_poles_v;
  const int order_fixed = fixed_u ? bs->order_u : bs->order_v;
  const double* knots_fixed = fixed_u ? bs->knots_u : bs->knots_v;
  const int n_run = fixed_u ? bs->num_poles_v : bs->num_poles_u;
  const int order_run = fixed_u ? bs->order_v : bs->order_u;
  const double* knots_run = fixed_u ? bs->knots_v : bs->knots_u;
  const double lo = knots_fixed[order_fixed - 1], hi = knots_fixed[n_fixed];
  // A parameter outside the knot range gives the edge curve instead of an extension: t = 1.2 on a
  // range of 0 to 1 is taken as 1.
  t = std::clamp(t, lo, hi);
  const int span = NUM_bspline_find_span(n_fixed, order_fixed, knots_fixed, t, false);
  std::vector<double> basis(static_cast<size_t>(order_fixed));
  NUM_bspline_basis_derivs(span, t, order_fixed, knots_fixed, 0, basis.data());
  double* poles = PoolDoubles(4 * static_cast<size_t>(n_run));
  for (int r = 0; r < n_run; ++r)
    for (int j = 0; j < order_fixed; ++j) {
      // The order_fixed poles that act on the span end at the span's own index: order 4 and span 5
      // give poles 2 to 5.
      const int f = span - order_fixed + 1 + j;
      const double* p = fixed_u ? Pole(*bs, f, r) : Pole(*bs, r, f);
      // Summing homogeneous poles, weight included, keeps a rational surface's curve exact without
      // dividing.
      for (int c = 0; c < 4; ++c) poles[4 * r + c] += basis[static_cast<size_t>(j)] * p[c];
    }
  double* knots = PoolDoubles(static_cast<size_t>(n_run + order_run));
  std::copy(knots_run, knots_run + n_run + order_run, knots);
  BCURVE_DATA* curve = BCEV_from_nurb(order_run, n_run, knots, poles);
  if (!curve) {
    SM_free(knots);
    SM_free(poles);
    return nullptr;
  }
  // Periodicity follows the direction the curve runs in, not the one held fixed.
  curve->periodic = (fixed_u ? bs->periodic_v : bs->periodic_u) ? 1 : 0;
  return curve;
}

// Direction 1 reverses u, 2 reverses v and 3 exchanges the two; other values give null.
BSURF_DATA* bs_rev_dir(const BSURF_DATA* bs, int direction) {
  if (!bs || !bs->poles || !bs->knots_u || !bs->knots_v || direction < 1 || direction > 3) return nullptr;
  const int nu = bs->num_poles_u, nv = bs->num_poles_v;
  const int ku = nu + bs->order_u, kv = nv + bs->order_v;
  const bool swap = direction == 3;
  const int out_nu = swap ? nv : nu, out_nv = swap ? nu : nv;
  double* knots_u = PoolDoubles(static_cast<size_t>(swap ? kv : ku));
  double* knots_v = PoolDoubles(static_cast<size_t>(swap ? ku : kv));
  double* poles = PoolDoubles(4 * static_cast<size_t>(nu) * static_cast<size_t>(nv));
  // Mirrors the knots about the middle of their extent, so they still ascend and keep the same end
  // values: {0, 0, 1, 3, 3} has sum 3 and becomes {0, 0, 2, 3, 3}.
  const auto reversed = [](const double* k, int n, double* out) {
    const double sum = k[0] + k[n - 1];
    for (int i = 0; i < n; ++i) out[i] = sum - k[n - 1 - i];
  };
  if (swap) {
    std::copy(bs->knots_v, bs->knots_v + kv, knots_u);
    std::copy(bs->knots_u, bs->knots_u + ku, knots_v);
  } else {
    if (direction == 1)
      reversed(bs->knots_u, ku, knots_u);
    else
      std::copy(bs->knots_u, bs->knots_u + ku, knots_u);
    if (direction == 2)
      reversed(bs->knots_v, kv, knots_v);
    else
      std::copy(bs->knots_v, bs->knots_v + kv, knots_v);
  }
  for (int iv = 0; iv < out_nv; ++iv)
    for (int iu = 0; iu < out_nu; ++iu) {
      // A swap reads the transposed pole. A reversal reads from the far end of its direction,
      // which must go with the mirrored knots or the shape would change.
      const double* from = swap ? Pole(*bs, iv, iu)
                                : Pole(*bs, direction == 1 ? nu - 1 - iu : iu, direction == 2 ? nv - 1 - iv : iv);
      std::copy(from, from + 4, poles + 4 * (iu * out_nv + iv));
    }
  BSURF_DATA* out = BSEV_from_nurb(swap ? bs->order_v : bs->order_u, swap ? bs->order_u : bs->order_v, out_nu,
                                   out_nv, knots_u, knots_v, poles);
  if (!out) {
    SM_free(knots_u);
    SM_free(knots_v);
    SM_free(poles);
    return nullptr;
  }
  // These flags are not arguments of the constructor; on a swap the two periodic flags change
  // places with their directions.
  out->rational = bs->rational;
  out->periodic_u = swap ? bs->periodic_v : bs->periodic_u;
  out->periodic_v = swap ? bs->periodic_u : bs->periodic_v;
  return out;
}

// Both outputs are cleared before the checks, so an early return of 1 leaves null in those that
// were given.
int em0940_b(const BCURVE_DATA* data, double t, BCURVE_DATA** left, BCURVE_DATA** right) {
  if (left) *left = nullptr;
  if (right) *right = nullptr;
  if (!data || !data->knots || !left || !right) return 1;
  const double lo = data->knots[data->order - 1], hi = data->knots[data->num_poles];
  // The tolerance grows with the range but has a floor: a range of 1 or less gives 1e-9, a range
  // of 2000 gives 2e-6.
  const double tol = 1e-9 * std::max(1.0, hi - lo);
  // Looks at the interior knots and stops at the first match. Splitting just beside a knot would
  // leave a sliver of a span: with a range of 0 to 1 and a knot at 0.5, a t of 0.5000000005
  // becomes 0.5.
  for (int i = data->order; i < data->num_poles; ++i)
    if (std::fabs(data->knots[i] - t) <= tol) {
      t = data->knots[i];
      break;
    }
  return em0940(data, t, left, right);
}

}  // extern "C"
