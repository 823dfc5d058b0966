#pragma once
// The tolerance vector of the toolkit: entry 0 the base distance tolerance b
// (part units), entry 1 the angle tolerance (degrees), then 4000 b (chord
// limit of the sampler), 5 b (join distance), 1.2 b (deviation), b, 2.4,
// 40000 b, 18, 240 b, 1.2 b.

#include "brenfold_export.h"

extern "C" {

// Fills entries 2 to n - 1 (at most 10) from entry 0. "The number of tols is
// not as expected." (670156) for n < 5, nothing written.
BRENFOLD_API void OPTCRV_ask_tols(int n, double* tols);

// A distance tolerance clamped into [0.00254 mm, 0.0254 mm] in part units;
// 0.0254 mm for a value below 1e-10 or not a number.
BRENFOLD_API double OPTCRV_adjust_dist_tol(double tol);

// Replaces the deviation tolerance (entry 4) of a vector of n >= 6 entries
// by x (at least 1.2 entry 0) and rescales entries 2, 3, 7 and 9 with it;
// entry 5 becomes entry 0 and entry 10 the new value. "The number of tols is
// not as expected." (670156) for n < 6.
BRENFOLD_API void OPTCRV_scale_tols_with_new_dev_tol(double x, int n, double* tols);

}  // extern "C"
