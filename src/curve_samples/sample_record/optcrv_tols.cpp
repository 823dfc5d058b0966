// The tolerance vector: filling, clamping and rescaling.

#include <cmath>

#include "curve_samples/common/optcrv_internal.h"
#include "curve_samples/optcrv_tols.h"

using namespace optcrv;

extern "C" {

// Entry 0 is the input from which the others are derived, and entry 1 is left as it is. With
// tols[0] = 0.01, entries 2, 3 and 4 become 40, 0.05 and 0.012. Entries from 5 on are written only
// as far as n reaches.
void OPTCRV_ask_tols(int n, double* tols) {
  if (n < 5 || !tols) OPTCRV_RAISE("The number of tols is not as expected.");
  const double b = tols[0];
  tols[2] = 4000.0 * b;
  tols[3] = 5.0 * b;
  tols[4] = 1.2 * b;
  const double further[6] = {b, 2.4, 40000.0 * b, 18.0, 240.0 * b, 1.2 * b};
  for (int k = 5; k <= 10 && k < n; ++k) tols[k] = further[k - 5];
}

// Holds tol between a tenth of the small distance and that distance. The negated test also sends a
// NaN to the default.
double OPTCRV_adjust_dist_tol(double tol) {
  const double m = small_distance();
  if (!(tol >= 1e-10)) return m;
  return std::fmax(0.1 * m, std::fmin(tol, m));
}

void OPTCRV_scale_tols_with_new_dev_tol(double x, int n, double* tols) {
  if (n < 6 || !tols) OPTCRV_RAISE("The number of tols is not as expected.");
  // Keeps x at 1.2 times tols[0] or more: with tols[0] = 0.01, an x of 0.006 becomes 0.012.
  if (0.8333333333333334 * x < tols[0]) x = 1.2 * tols[0];
  if (std::fabs(x - tols[4]) <= 1e-10) return;
  // The dependent entries scale with entry 4: a zero one gives no ratio.
  if (!(std::fabs(tols[4]) > 1e-300)) OPTCRV_RAISE("The deviation tolerance of the tols is zero.");
  // The ratio must be taken before entry 4 is overwritten.
  const double r = x / tols[4];
  tols[4] = x;
  tols[2] *= r;
  tols[3] *= r;
  tols[5] = tols[0];
  if (n > 7) tols[7] *= r;
  if (n > 9) tols[9] *= r;
  if (n > 10) tols[10] = x;
}

}  // extern "C"
