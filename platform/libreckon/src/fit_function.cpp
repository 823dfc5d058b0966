/*
 * Fits a cubic spline to a point callback by interpolating it at equally spaced sites and
 * measuring the error halfway between them. Each round builds knots, factors the collocation
 * system, solves for the three coordinates together and evaluates a temporary curve. The first
 * round within tolerance is copied to the caller; every other outcome leaves the output untouched.
 */
#include "fit_function.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/interp.h"

namespace reckon_detail {

bool fit_function(const std::function<bool(double, double*)>& f, double a, double b, double tolerance,
                  BcWork* out) {
  if (!(b > a) || !out) return false;
  const double tol = std::max(tolerance, 1e-12);
  std::vector<double> cache;
  // n runs 5, 9, 17 and so on to 1025: each round halves the spacing, and the midpoints just
  // tested become sites.
  for (int n = 5; n <= 1025; n = 2 * n - 1) {
    std::vector<double> sites(n), rows(3 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      sites[i] = a + (b - a) * i / (n - 1);
      if (!f(sites[i], &rows[3 * static_cast<size_t>(i)])) return false;
    }
    const int order = 4;
    std::vector<double> knots(n + order);
    if (h0914(n, sites.data(), order, 0, 0, knots.data()) != 0) return false;
    NUM_collocation_s fac;
    if (h0928(n, order, 0, knots.data(), sites.data(), 0, nullptr, &fac) != 0) return false;
    std::vector<double> poles(3 * static_cast<size_t>(n));
    const int rc = h0929(&fac, 3, rows.data(), poles.data());
    h0928_free(&fac);
    if (rc != 0) return false;
    BcWork w;
    w.order = order;
    w.knots = knots;
    for (int i = 0; i < n; ++i) w.poles.insert(w.poles.end(), {poles[3 * i], poles[3 * i + 1], poles[3 * i + 2], 1.0});
    BCURVE_DATA* d = w.make();
    if (!d) return false;
    double worst = 0.0;
    // A failed evaluation leaves the loop through ok rather than returning, so d is still released
    // below.
    bool ok = true;
    for (int i = 0; i + 1 < n && ok; ++i) {
      const double t = 0.5 * (sites[i] + sites[i + 1]);
      double want[3], got[12];
      if (!f(t, want) || BCEV_evaluate(d, 0, t, got) != 0) {
        ok = false;
        break;
      }
      worst = std::max(worst, std::hypot(want[0] - got[0], want[1] - got[1], want[2] - got[2]));
    }
    ev0952(d);
    if (!ok) return false;
    if (worst <= tol) {
      *out = w;
      return true;
    }
  }
  return false;
}

}  // namespace reckon_detail
