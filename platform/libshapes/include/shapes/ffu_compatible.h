#pragma once
// Common knot vectors for sets of B-surface data.

#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

// Gives the surfaces one knot vector in u (direction_u set) or v: every
// surface's knots are mapped linearly onto the first surface's range in that
// direction (the shape stays), then each gets the knots of all the others,
// every value at the largest multiplicity it has in any of them. The orders
// in that direction must be equal. The entries are replaced by new data and
// the old freed (ev4350). Returns 0, or 1 with every entry as it was for
// count < 1, a null surface, unequal orders or a failed insertion.
int FFU_make_BSURFs_compatible(BSURF_DATA** surfaces, int count, int direction_u);

#ifdef __cplusplus
}
#endif
