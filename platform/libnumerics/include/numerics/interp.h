#pragma once
// Spline interpolation with end derivatives: the knots of an interpolating
// B-spline (h0914), the factored collocation system (h0928) and its solution
// for the poles (h0929).
//
// The unknowns are m = n_points + n_derivs poles of a B-spline of the given
// order; every point row asks the spline to pass through a point at its
// parameter, every derivative row asks its first or second derivative at a
// parameter to equal a vector. Knot vectors are flat (m + order values,
// non-decreasing). A periodic system has m = n_points distinct poles, the
// first order - 1 of which repeat at the end (m + order - 1 poles, m + 2
// order - 1 knots).

#ifdef __cplusplus
extern "C" {
#endif

// Knots of an interpolating B-spline through n points at increasing params
// with n_start and n_end derivative conditions at the two ends: order values
// equal to the first parameter, order values equal to the last and, between
// them, averages of order - 1 consecutive entries of the parameters with each
// end parameter repeated once per end condition. knots holds n + n_start +
// n_end + order values. Returns 0, or 1 (knots untouched) when params do not
// increase, an argument is null or n + n_start + n_end is below order.
int h0914(int n, const double* params, int order, int n_start, int n_end, double* knots);

// Factored collocation system; release it with h0928_free.
typedef struct NUM_collocation_s {
  int size;      // unknown poles
  int periodic;  // 1 for wrapped poles
  double* lu;    // size * size, row-major, the factors of the rows with pivoting
  int* pivots;   // size
} NUM_collocation_s;

// Builds and factors the system of n_points point rows at params and
// n_derivs derivative rows given as (parameter, order 1 or 2) pairs.
// Non-periodic: knots has n_points + n_derivs + order values. Periodic
// (n_derivs must be 0): knots is the flat wrapped sequence of n_points +
// 2 order - 1 values and params lie in [knots[order - 1], knots[n_points +
// order - 1]]. Returns 0 with *factor filled, or 1 (factor empty) for bad
// arguments, 2 for a singular system (parameters that do not fit the knots).
int h0928(int n_points, int order, int periodic, const double* knots, const double* params, int n_derivs,
          const double* derivs, NUM_collocation_s* factor);

// Solves the factored system: rows holds the n_points point rows then the
// n_derivs derivative vectors, dim doubles each, in the order h0928 was
// given them. poles gets size * dim doubles (periodic: the distinct poles).
// Returns 0, or 1 for a null or empty factorisation.
int h0929(const NUM_collocation_s* factor, int dim, const double* rows, double* poles);

void h0928_free(NUM_collocation_s* factor);

#ifdef __cplusplus
}
#endif
