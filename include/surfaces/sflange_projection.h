#pragma once
// A curve projected onto a body along the body's normals.

#include "reckon/bcurve.h"
#include "reckon/curve.h"

#ifdef __cplusplus
extern "C" {
#endif

// With along_vector false: the curve projected onto the body along the
// surface normals, as one new B-curve (a cubic through the feet of 33 points
// at equal parameter steps, with the curve's end tangents made tangent to the
// body), or null when a point has no foot on the body. tolerances holds the
// distance (part units) and the angle tolerance; a foot farther than the
// distance tolerance from the body's surface is no foot. curve2, vector and
// point are not read. *ifail 0, 1 for bad input or along_vector, 2 when
// nothing is projected, or the kernel's code.
BCURVE_DATA* SFLANGE_project_curve_to_body(int body, OZ_CURVE_struct_s* curve, OZ_CURVE_struct_s* curve2,
                                           bool along_vector, double* const vector, double* const point,
                                           double* tolerances, int* ifail);

#ifdef __cplusplus
}
#endif
