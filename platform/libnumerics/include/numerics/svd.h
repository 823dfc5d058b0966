#pragma once
// Least-squares solutions by the singular value decomposition.

#ifdef __cplusplus
extern "C" {
#endif

// Solves A X = B in least squares for an m x n matrix A (row by row, m >= 1,
// n >= 1) and k right-hand columns (B m rows of k, X n rows of k): X = V S+
// U^T B, singular values not above tol times the largest counting as zero
// (the minimum-norm solution of a rank-deficient system). One-sided Jacobi
// rotations. Returns 0, or 1 (x untouched) for bad sizes, null arrays, a
// non-finite matrix or a zero one.
int FFD_svd_solver_with_multiple_columns_in_rhs(int m, int n, const double* a, int k, const double* b, double tol,
                                                double* x);

#ifdef __cplusplus
}
#endif
