#pragma once
// Knot insertion in the second parameter of B-surface data.

#include "reckon/surface.h"

// Inserts the knot values (a knot vector: repeated values raise the
// multiplicity) into the surface's v knots; unchanged when its work buffers
// cannot be had or a value lies outside the open v range.
void STYBLD_insert_v_knots(BSURF_DATA* s, int count, const double* knots);
