#pragma once
// B-spline knot spans, basis functions and their derivatives. Knot vectors
// are flat and non-decreasing: n_poles + order values (a periodic curve
// passes its wrapped sequence), so the range is knots[order - 1] ..
// knots[n_poles] and a knot of multiplicity k appears k times.

extern "C" {

// The knot span of t: the index i in order - 1 .. n_poles - 1 of a span of
// positive length with knots[i] <= t < knots[i + 1]; with from_left set,
// knots[i] < t <= knots[i + 1] (a knot ends the span before it, for limits
// from the left). A t at or beyond an end of the range takes the span of
// positive length at that end, so the end spans extend outwards.
int NUM_bspline_find_span(int n_poles, int order, const double* knots, double t, bool from_left);

// Derivatives 0..nd of the order basis functions non-zero in knot span
// `span` at t: ders[k * order + j] is derivative k of basis function
// span - order + 1 + j; derivatives above the degree are 0. ders holds
// (nd + 1) * order values. Any order of at least 1.
void NUM_bspline_basis_derivs(int span, double t, int order, const double* knots, int nd, double* ders);

}  // extern "C"
