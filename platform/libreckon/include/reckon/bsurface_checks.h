#pragma once
// Checks of B-surface data before it becomes a kernel surface.

#include "reckon/surface.h"

extern "C" {

// Whether a net of poles (rows[iv] the u poles, four doubles each,
// homogeneous) closes on itself in u (first and last pole of every row
// within the tolerance) and in v (first and last row).
void k4306c(int n_u, int n_v, double* const* rows, double tolerance, int* closed_u, int* closed_v);
// 0 for usable data; -1 for counts, knots or poles that no surface has
// (orders below 2, fewer poles than the order, decreasing knots, a pole or
// weight not finite or a weight not positive).
int kc43fx(const BSURF_DATA* bs);
// Degeneracy within the tolerance (part units): *result the number of
// boundary edges collapsed to a point (0 to 4), 10 when two opposite ones
// are (a surface closing to poles at both ends); *whole -1 when every pole
// lies within the tolerance of one line or point (no area), else 0.
void kc43dg(const BSURF_DATA* bs, double tolerance, int* result, int* whole);

}  // extern "C"
