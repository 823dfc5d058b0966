#pragma once
// Knot insertion and degree elevation of B-surface data.

#include "reckon/bcurve.h"
#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

// Inserts count knots, each value raised in multiplicity by its record's
// multiplicity (at most to the degree of that direction; a value already at
// the degree or more stays as it is), into the u (em4343) or v (em4344)
// knots of the data, keeping the surface's shape and parameters. Returns 0,
// or 1 with the data unchanged for null data, a value not strictly inside the
// direction's parameter range, a multiplicity below 1 or when the pool
// refuses.
int em4343(BSURF_DATA* bs, int count, const KNOT_DATA* knots);
int em4344(BSURF_DATA* bs, int count, const KNOT_DATA* knots);

// New data (ev4350) of the same surface with the orders raised to order_u
// and order_v (an order not above the data's stays). Null for null data, an
// order above 25 or when the pool refuses.
BSURF_DATA* em4350(const BSURF_DATA* bs, int order_u, int order_v);

#ifdef __cplusplus
}
#endif
