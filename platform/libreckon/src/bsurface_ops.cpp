// B-surface data operations.

#include "reckon/bsurface_ops.h"

#include "bsurface_derivs.h"

#include <cstring>

extern "C" {

// Frees B-surface data, evaluates it with derivatives up to third order, and remaps its knots onto
// given parameter ranges. Evaluation up to second order goes through the general surface
// evaluator, third order through bsurf_derivs3, and both fill out in the same layout. Status
// results are 0 for success and 1 for failure.
void ev4350(BSURF_DATA* bs) { BSEV_free(bs); }

// The caller provides 3, 9, 18 or 30 doubles for orders 0 to 3.
int ev4300(const BSURF_DATA* bs, double u, double v, int order, double* out) {
  if (!bs || !out || order < 0 || order > 3) return 1;
  if (order == 3) return reckon_detail::bsurf_derivs3(*bs, u, v, out) ? 0 : 1;
  // A record that borrows the data for one evaluation.
  SURF s{};
  s.kind = SURF_BSURF;
  s.data = const_cast<BSURF_DATA*>(bs);
  EVM_surf_eval_data_s e{};
  if (evsrfe(&s, u, v, order, &e) != 0) return 1;
  std::memcpy(out, e.point, 3 * sizeof(double));
  if (order >= 1) {
    std::memcpy(out + 3, e.du, 3 * sizeof(double));
    std::memcpy(out + 6, e.dv, 3 * sizeof(double));
  }
  if (order >= 2) {
    // Both pure second derivatives come before the mixed one, matching the third-order routine.
    std::memcpy(out + 9, e.duu, 3 * sizeof(double));
    std::memcpy(out + 12, e.dvv, 3 * sizeof(double));
    std::memcpy(out + 15, e.duv, 3 * sizeof(double));
  }
  return 0;
}

int BSRF_scale_knots(BSURF_DATA* bs, const double u_range[2], const double v_range[2]) {
  if (!bs || !u_range || !v_range || !(u_range[1] > u_range[0]) || !(v_range[1] > v_range[0])) return 1;
  struct Dir {
    double* knots;
    int n, k;
    const double* range;
  } dirs[2] = {{bs->knots_u, bs->num_poles_u, bs->order_u, u_range}, {bs->knots_v, bs->num_poles_v, bs->order_v, v_range}};
  // Both directions are checked before either is changed, so a failure leaves the knots as they
  // were.
  for (const Dir& d : dirs) {
    const double a = d.knots[d.k - 1], b = d.knots[d.n];
    if (!(b > a)) return 1;
  }
  for (const Dir& d : dirs) {
    const double a = d.knots[d.k - 1], b = d.knots[d.n];
    const double f = (d.range[1] - d.range[0]) / (b - a);
    // A linear map of the whole sequence needs no change to the poles. With order 2, knots {0, 0,
    // 1, 1} and a range of 2 to 6, f is 4 and the knots become {2, 2, 6, 6}.
    for (int i = 0; i < d.n + d.k; ++i) d.knots[i] = d.range[0] + (d.knots[i] - a) * f;
  }
  return 0;
}

}  // extern "C"
