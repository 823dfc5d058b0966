#pragma once
// B-spline basis functions and their derivatives.

extern "C" {

// Derivatives 0..nd of the order basis functions non-zero in knot span
// `span` at t: ders[k * order + j] is derivative k of basis function
// span - order + 1 + j; derivatives above the degree are 0. ders holds
// (nd + 1) * order values. Any order of at least 1.
void NUM_bspline_basis_derivs(int span, double t, int order, const double* knots, int nd, double* ders);

}  // extern "C"
