#pragma once
// A curve on a surface as a model-space B-curve.

#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

extern "C" {

enum { BC_COS_ERR_fit = 1 };

// Maps a curve in the surface's parameter space (x = u, y = v) onto the
// surface and fits a cubic B-curve to it: tolerances[0] bounds the distance
// between the fit and the mapped curve at every check point. options: [0]
// the method code (3: at most options[1] degree and options[2] segments,
// else free). Returns the B-curve (the caller frees it with ev0952) and
// *error 0, or null with *error BC_COS_ERR_fit. *deviation (may be null)
// receives the largest check-point distance reached.
BCURVE_DATA* bc_create_cos(const OZ_CURVE_struct_s* pcurve, const SURF* surface, const double tolerances[2],
                           const int options[3], int* error, double* deviation);

}  // extern "C"
