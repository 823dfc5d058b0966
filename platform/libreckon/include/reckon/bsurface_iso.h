#pragma once
// B-surface iso-parameter curves and direction reversal, and the knot-snapping
// split of a B-curve.

#include "reckon/bcurve.h"
#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

// The iso-parameter B-curve of the surface data: direction 1 the curve of
// constant first parameter u = t (it runs along v, with the v knots),
// direction 2 the curve of constant v = t (along u). t is clamped to the
// direction's range. A new record (freed with ev0952), periodic when the
// running direction is; null for null data or another direction.
BCURVE_DATA* em0918(const BSURF_DATA* bs, int direction, double t);

// A new record of the surface with direction 1 (u) or 2 (v) reversed, so
// that S'(u, v) = S(a + b - u, v) on the same range [a, b] (likewise in v);
// direction 3 swaps the two directions, S'(u, v) = S(v, u). Null for null
// data or another direction. The data stay the caller's.
BSURF_DATA* bs_rev_dir(const BSURF_DATA* bs, int direction);

// em0940 with a split parameter within the knot tolerance of an interior knot
// moved onto that knot, so that no piece starts with a sliver span.
int em0940_b(const BCURVE_DATA* data, double t, BCURVE_DATA** left, BCURVE_DATA** right);

#ifdef __cplusplus
}
#endif
