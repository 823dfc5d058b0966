#pragma once
// Inflections of a curve in a plane.

#include "reckon/curve.h"

extern "C" {
// Points between start_pct and end_pct percent of the curve's parameter
// range where its curvature in the plane (rows x, y, normal of the 3 x 3
// matrix; the normal row is read) changes sign: *records a new array (SM_free)
// of *count records (parameter, x, y, z) by increasing parameter, null when
// none. A curvature below 1e-9 counts as none; across a straight stretch the
// inflection is its middle. Returns 0, or 1 for a null curve, a zero normal
// or a failed evaluation.
int CRV_PROPS_calc_inflection_pts_with_crvpter(const OZ_CURVE_struct_s* curve, const double plane[9],
                                               double start_pct, double end_pct, int* count, double** records);
}
