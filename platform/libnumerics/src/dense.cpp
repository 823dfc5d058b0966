// Dense LU with partial pivoting and the (banded) Cholesky factor.

#include "numerics/dense.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace Vorn::Math {

namespace {

// Widening before the multiplication keeps row * width from overflowing int for large matrices.
size_t at(int row, int col, int width) {
  return static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col);
}

}  // namespace

// Replaces the row-major matrix by its factors: U on and above the diagonal, the multipliers of L
// below it, with L's unit diagonal implied. A false return can leave the matrix partly reduced.
bool lu_factor(int n, double* a, int* piv, PivotTolerance tol) {
  double big = 0.0;
  for (size_t i = 0, nn = static_cast<size_t>(n) * static_cast<size_t>(n); i < nn; ++i)
    big = std::max(big, std::fabs(a[i]));
  if (!std::isfinite(big)) return false;
  // A pivot must exceed the larger limit: relative 1e-12 with largest entry 1000 gives 1e-9,
  // unless the absolute limit is higher.
  const double floor = std::max(tol.relative * big, tol.absolute);
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(a[at(i, k, n)]) > std::fabs(a[at(p, k, n)])) p = i;
    piv[k] = p;
    if (!(std::fabs(a[at(p, k, n)]) > floor)) return false;
    // Whole rows are swapped, stored multipliers included, so lu_solve can apply all interchanges
    // to b before it starts substituting.
    if (p != k)
      for (int j = 0; j < n; ++j) std::swap(a[at(k, j, n)], a[at(p, j, n)]);
    const double d = a[at(k, k, n)];
    for (int i = k + 1; i < n; ++i) {
      // For rows (2, 1) and (4, 3) the swap brings 4 up, the multiplier is 0.5 and the last entry
      // becomes 1 - 0.5 * 3 = -0.5.
      const double f = a[at(i, k, n)] / d;
      a[at(i, k, n)] = f;
      if (f == 0.0) continue;
      for (int j = k + 1; j < n; ++j) a[at(i, j, n)] -= f * a[at(k, j, n)];
    }
  }
  return true;
}

// Holds m right-hand sides as the columns of b, stored by rows, and overwrites them with the
// solutions. The factors and piv must come from a successful lu_factor, since the diagonal is
// divided by.
void lu_solve(int n, const double* lu, const int* piv, int m, double* b) {
  for (int k = 0; k < n; ++k)
    if (piv[k] != k)
      for (int c = 0; c < m; ++c) std::swap(b[at(k, c, m)], b[at(piv[k], c, m)]);
  // L y = P b, then U x = y; each entry takes its terms in column order.
  for (int i = 1; i < n; ++i)
    for (int k = 0; k < i; ++k) {
      const double f = lu[at(i, k, n)];
      if (f == 0.0) continue;
      for (int c = 0; c < m; ++c) b[at(i, c, m)] -= f * b[at(k, c, m)];
    }
  for (int i = n - 1; i >= 0; --i) {
    for (int k = i + 1; k < n; ++k)
      for (int c = 0; c < m; ++c) b[at(i, c, m)] -= lu[at(i, k, n)] * b[at(k, c, m)];
    for (int c = 0; c < m; ++c) b[at(i, c, m)] /= lu[at(i, i, n)];
  }
}

// Solves for the columns of the identity. The result must not share storage with lu, which is
// still being read.
void lu_inverse(int n, const double* lu, const int* piv, double* out) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) out[at(i, j, n)] = i == j ? 1.0 : 0.0;
  lu_solve(n, lu, piv, n, out);
}

double lu_determinant(int n, const double* lu, const int* piv) {
  double d = 1.0;
  for (int k = 0; k < n; ++k) {
    d *= lu[at(k, k, n)];
    // Each real row interchange flips the sign: pivots 4 and -0.5 with one swap give 2.
    if (piv[k] != k) d = -d;
  }
  return d;
}

// Overwrites both arrays: a with its factors and b with the solution. If factoring fails, b is
// untouched.
bool lu_solve_system(int n, double* a, int m, double* b, PivotTolerance tol) {
  constexpr int kStack = 64;
  int stack[kStack];
  std::vector<int> heap;
  int* piv = stack;
  if (n > kStack) {
    heap.resize(static_cast<size_t>(n));
    piv = heap.data();
  }
  if (!lu_factor(n, a, piv, tol)) return false;
  lu_solve(n, a, piv, m, b);
  return true;
}

// Works on the lower triangle of a full n by n array. Entries more than band below the diagonal
// count as zero and are not read; the upper triangle is left as it was.
bool cholesky_factor(int n, double* a, int band, double min_square) {
  for (int j = 0; j < n; ++j) {
    const int k0 = std::max(0, j - band);
    double* aj = a + at(j, 0, n);
    double s = aj[j];
    for (int k = k0; k < j; ++k) s -= aj[k] * aj[k];
    // What remains of the diagonal must exceed min_square before the root is taken: rows (4, 2)
    // and (2, 5) give 2, then 1, then sqrt(5 - 1) = 2.
    if (!(s > min_square)) return false;
    aj[j] = std::sqrt(s);
    const int i1 = std::min(n, j + band + 1);
    for (int i = j + 1; i < i1; ++i) {
      double* ai = a + at(i, 0, n);
      double v = ai[j];
      // Row i starts its band later than row j, so the sum begins at the later of the two starts.
      for (int k = std::max(k0, i - band); k < j; ++k) v -= ai[k] * aj[k];
      ai[j] = v / aj[j];
    }
  }
  return true;
}

void cholesky_solve(int n, const double* l, int band, double* b) {
  for (int i = 0; i < n; ++i) {
    const double* li = l + at(i, 0, n);
    for (int k = std::max(0, i - band); k < i; ++k) b[i] -= li[k] * b[k];
    b[i] /= li[i];
  }
  for (int i = n - 1; i >= 0; --i) {
    const int k1 = std::min(n, i + band + 1);
    // Back substitution needs the transpose of L, so it reads down column i of the stored factor.
    for (int k = i + 1; k < k1; ++k) b[i] -= l[at(k, i, n)] * b[k];
    b[i] /= l[at(i, i, n)];
  }
}

}  // namespace Vorn::Math
