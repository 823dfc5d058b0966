#pragma once
// B-surfaces fitted through a grid of points.

#include "vxengine/vx_types.h"

extern "C" {

// A new free B-surface approximating the n_u x n_v points (row by row: the
// n_u points of the first v first) within the tolerance (kernel units), its
// parameters running over [0, 1] in both directions. Codes: 0;
// VX_ERROR_bad_value (fewer than two points a side, a null array, a tolerance
// not above 0); VX_ERROR_general_failure when no surface fits.
int VX_BSURF_create_fitted(int n_u, int n_v, const VX_VECTOR_s* points, double tolerance, int* bsurf);

}  // extern "C"
