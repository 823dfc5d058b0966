#pragma once
// The one dense linear solver: LU factors with partial pivoting (factor,
// solve, inverse, determinant), and a Cholesky factor for symmetric positive
// definite systems, with an optional band that limits the work. Matrices are
// n x n, row by row; right-hand sides are n rows of m columns. Everything
// works on the caller's storage; the solve overwrites its right-hand side.

#ifndef __cplusplus
#error "numerics/dense.h is C++ only"
#endif

namespace Vorn::Math {

// When a pivot counts as zero: a pivot p is accepted when
// |p| > max(relative * max |a_ij| of the matrix given, absolute). Both 0
// accept any non-zero pivot. A matrix with a non-finite entry is singular.
struct PivotTolerance {
  double relative = 0.0;
  double absolute = 0.0;
};

// Factors a in place: on return its strict lower part holds the multipliers
// of L (unit diagonal) and the rest U, with the rows exchanged as they were
// chosen (piv[k] is the row exchanged with row k at step k; n entries).
// False for a singular matrix (a and piv then hold a partial factor).
bool lu_factor(int n, double* a, int* piv, PivotTolerance tol);

// Solves A X = B with the factors of lu_factor; b (n rows of m) becomes X.
void lu_solve(int n, const double* lu, const int* piv, int m, double* b);

// The inverse from the factors into out (n x n); out may not be lu.
void lu_inverse(int n, const double* lu, const int* piv, double* out);

// The determinant from the factors.
double lu_determinant(int n, const double* lu, const int* piv);

// Factor and solve in one: a is overwritten by its factors, b (n rows of m)
// by the solution. False (b partly eliminated) for a singular matrix.
bool lu_solve_system(int n, double* a, int m, double* b, PivotTolerance tol);

// Cholesky factor L (lower, L L^T = A) of a symmetric positive definite
// matrix in place; only the lower triangle is read. Entries farther than
// band from the diagonal are taken as zero and stay untouched (band n - 1 for
// a full matrix). False when a pivot square L_jj^2 is not above min_square.
bool cholesky_factor(int n, double* a, int band, double min_square);

// Solves L L^T x = b with the factor; b becomes x.
void cholesky_solve(int n, const double* l, int band, double* b);

}  // namespace Vorn::Math
