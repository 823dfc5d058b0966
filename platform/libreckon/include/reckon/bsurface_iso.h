#pragma once
// Isoparametric B-curves of B-surface data and the reversal or exchange of
// its parameter directions.

#include "reckon/bcurve.h"
#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

// The exact isoparametric B-curve of the data (ev0952): direction 1 the
// curve of constant first parameter u = t, running along v with the v knots
// and order; direction 2 the curve of constant v = t along u. t is clamped
// into the direction's parameter range. Rational data gives a rational
// curve. Null for null data, another direction or when the pool refuses.
BCURVE_DATA* em0918(const BSURF_DATA* bs, int direction, double t);

// New data (ev4350) of the same surface with direction 1 (u) or 2 (v)
// reversed over its own range, S'(u, v) = S(a + b - u, v) for u on [a, b];
// direction 3 exchanges the directions, S'(u, v) = S(v, u). Null for null
// data, another direction or when the pool refuses.
BSURF_DATA* bs_rev_dir(const BSURF_DATA* bs, int direction);

#ifdef __cplusplus
}
#endif
