// Least squares by the singular value decomposition (one-sided Jacobi).

#include "numerics/svd.h"

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {

// All matrices are row-major: a is m by n, b is m by k, x is n by k. Every return of 1 comes
// before x is written.
int FFD_svd_solver_with_multiple_columns_in_rhs(int m, int n, const double* a, int k, const double* b, double tol,
                                                double* x) {
  if (m < 1 || n < 1 || k < 1 || !a || !b || !x) return 1;
  const size_t mm = static_cast<size_t>(m), nn = static_cast<size_t>(n), kk = static_cast<size_t>(k);
  // U starts as A (columns rotated in place), V as the identity.
  std::vector<double> u(a, a + mm * nn), v(nn * nn, 0.0);
  for (size_t i = 0; i < mm * nn; ++i)
    if (!std::isfinite(u[i])) return 1;
  for (size_t i = 0; i < nn; ++i) v[i * nn + i] = 1.0;
  for (int sweep = 0; sweep < 60; ++sweep) {
    double off = 0.0;
    for (size_t p = 0; p + 1 < nn; ++p)
      for (size_t q = p + 1; q < nn; ++q) {
        double alpha = 0, beta = 0, gamma = 0;
        for (size_t i = 0; i < mm; ++i) {
          alpha += u[i * nn + p] * u[i * nn + p];
          beta += u[i * nn + q] * u[i * nn + q];
          gamma += u[i * nn + p] * u[i * nn + q];
        }
        // Columns already orthogonal need no turn. A zero column also ends here, which keeps alpha
        // * beta = 0 out of the division below.
        if (gamma == 0.0) continue;
        // The cosine between the two columns, so convergence does not depend on the scale of a.
        off = std::max(off, std::fabs(gamma) / std::sqrt(alpha * beta));
        const double zeta = (beta - alpha) / (2.0 * gamma);
        // The smaller root of t^2 + 2 zeta t - 1 = 0, which makes the rotated columns orthogonal
        // with a turn of at most 45 degrees. Columns of equal length give zeta = 0, t = 1 and c =
        // s = 0.707.
        const double t = (zeta >= 0 ? 1.0 : -1.0) / (std::fabs(zeta) + std::sqrt(1.0 + zeta * zeta));
        const double c = 1.0 / std::sqrt(1.0 + t * t), s = c * t;
        for (size_t i = 0; i < mm; ++i) {
          const double up = u[i * nn + p], uq = u[i * nn + q];
          u[i * nn + p] = c * up - s * uq;
          u[i * nn + q] = s * up + c * uq;
        }
        // V takes the same rotation as U, which keeps U = A V; the solution step relies on it.
        for (size_t i = 0; i < nn; ++i) {
          const double vp = v[i * nn + p], vq = v[i * nn + q];
          v[i * nn + p] = c * vp - s * vq;
          v[i * nn + q] = s * vp + c * vq;
        }
      }
    // off was measured before each rotation, so the loop ends after a sweep that found every pair
    // orthogonal to within 1e-15.
    if (off < 1e-15) break;
  }
  // Singular values are the column norms of U.
  std::vector<double> sigma(nn, 0.0);
  for (size_t j = 0; j < nn; ++j) {
    double s = 0.0;
    for (size_t i = 0; i < mm; ++i) s += u[i * nn + j] * u[i * nn + j];
    sigma[j] = std::sqrt(s);
  }
  const double largest = *std::max_element(sigma.begin(), sigma.end());
  if (!(largest > 0.0)) return 1;
  // The cutoff is relative: tol 1e-6 with a largest singular value of 50 drops those up to 5e-5.
  // Their rows of w stay zero, which gives the solution of least norm when a is rank deficient.
  const double cut = tol * largest;
  // X = V diag(1 / sigma^2) (A V)^T B, A V being the rotated U.
  std::vector<double> w(nn * kk, 0.0);
  for (size_t j = 0; j < nn; ++j) {
    if (!(sigma[j] > cut)) continue;
    for (size_t c = 0; c < kk; ++c) {
      double s = 0.0;
      for (size_t i = 0; i < mm; ++i) s += u[i * nn + j] * b[i * kk + c];
      w[j * kk + c] = s / (sigma[j] * sigma[j]);
    }
  }
  for (size_t r = 0; r < nn; ++r)
    for (size_t c = 0; c < kk; ++c) {
      double s = 0.0;
      for (size_t j = 0; j < nn; ++j) s += v[r * nn + j] * w[j * kk + c];
      x[r * kk + c] = s;
    }
  return 0;
}

}  // extern "C"
