#pragma once
// Knot insertion into B-surface data in one parameter direction.

#include "reckon/surface.h"

// Inserts the knot values (a knot vector: repeated values raise the
// multiplicity) into the surface's v knots; unchanged when its work buffers
// cannot be had or a value lies outside the open v range.
void STYBLD_insert_v_knots(BSURF_DATA* s, int count, const double* knots);

namespace Vorn::ModlSurface::Styled {
// The same in the first (direction_u) or second parameter.
void InsertSurfaceKnots(BSURF_DATA* s, bool direction_u, int count, const double* knots);
}  // namespace Vorn::ModlSurface::Styled
