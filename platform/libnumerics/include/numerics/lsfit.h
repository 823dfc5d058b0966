#pragma once
// Least-squares helpers and small linear solvers.

#ifdef __cplusplus
extern "C" {
#endif

// Eigenvalues and eigenvectors of a symmetric 3x3 matrix a by cyclic Jacobi
// rotations (a is overwritten). values[i] (unsorted) belongs to the column i
// of vectors. Sweeps stop once the squared off-diagonal sum falls below
// rel_stop * (squared diagonal sum) + abs_stop, or after 50 sweeps.
void LSFIT_sym3_eigen(double a[3][3], double values[3], double vectors[3][3], double rel_stop, double abs_stop);

// Least-squares plane of n points (3 n doubles). Writes the centroid, the unit
// normal (the direction of least spread; its sense follows the points' order
// as a polygon where that has an area, else the sense whose largest component
// is positive) and deviations[3] = {largest, largest, mean} distance of the
// points from the plane: the largest distance is given twice, so that both
// the planarity measure in slot 1 and the pair (largest, mean) in slots 0 and
// 2 read it. *status: 0 a plane, 1 no plane (fewer than three points, all
// points coincident or on a line); with 1 only the centroid (when n > 0) and
// the status are written.
void LSFIT_plane_to_points(const double* points, int n, double centroid[3], double normal[3], int* status,
                           double deviations[3]);

// Mean of n directions (3 n doubles), each unitised first (zero vectors are
// skipped). Writes the mean (not unitised) and the largest angle in degrees
// between the mean and any of the directions. Returns 0, or 1 (outputs
// untouched) when no direction is left or the mean is zero.
int LSFIT_ask_mean_vec(int n, const double* vectors, double mean[3], double* max_deviation);

// Parameters of n points of dimension dim (n dim doubles) for interpolation:
// t0 = 0, t(i) = t(i-1) + |p(i) - p(i-1)|^exponent, scaled to end at 1
// (exponent 0 uniform, 0.5 centripetal, 1 chord length). With closed the
// closing chord adds one more value, so n + 1 values are written. Returns 0,
// or 1 (out untouched) for n < 2, dim < 1, a negative exponent, or a total of 0.
int BCDF_CALC_parameters(int n, int dim, const double* points, double exponent, bool closed, double* out);

// Solves the n x n system a X = B (a row by row) for m right-hand columns at
// once by one LU decomposition with partial pivoting. B and X are n rows of m
// values (row i holds the m right-hand values of equation i), so a system in
// three coordinates passes its points as rows. x may be the same storage as
// b. Returns 0, or 1 (x untouched) when n < 1, m < 1 or a is singular.
int SOLVE_lu_solver(int n, const double* a, int m, const double* b, double* x);

// 3 x 3 form of SOLVE_lu_solver with one right-hand column.
int SOLVE_solve_3equations(const double a[9], const double b[3], double x[3]);

// 2 x 2 system a x = b (a row by row). Returns 0 with the unique solution in
// x; 1 no solution; 2 infinitely many (x untouched in both).
int h601(const double a[4], const double b[2], double x[2]);

// Acute angle between the lines along d1 and d2 in degrees, [0, 90]; 0
// within tol degrees of parallel and for a zero direction.
double LSFIT_ask_acute_angle_of_lines_3d(const double d1[3], const double d2[3], double tol);

// Plain centroid of n points (3 n doubles); the origin for n < 1.
void LSFIT_ask_pts_centroid_3d(const double* points, int n, double centroid[3]);

// Least-squares circle of n points (3 n doubles): the plane of the points,
// an algebraic circle in it refined by Gauss-Newton on the radial
// distances. deviations[3] = {mean, largest distance from the plane,
// largest distance from the circle}. *status 0 a circle, 1 none (fewer than
// three points, no plane, collinear points or no convergence); outputs
// untouched then but the status.
void LSFIT_circle_to_points_3d(const double* points, int n, double centre[3], double* radius, int* status,
                               double deviations[3]);

// Number of poles a periodic knot sequence repeats at the seam: order - 1
// when the spans repeat with the period of the distinct poles (wrapped
// poles), 0 for a clamped or other sequence.
int em0928(int poles, int order, const double* knots);
// The same count for the knot sequences of B-surface data (one direction).
int em0928_b(int poles, int order, const double* knots);

#ifdef __cplusplus
}
#endif
