#pragma once
// Oriented box of a curve.

#include "reckon/curve.h"

#ifdef __cplusplus
extern "C" {
#endif

// Oriented box of the curve over range (null: its limits): box = centre (3)
// then three half-axis vectors in decreasing length (9), extents = their
// lengths; *count = the number of extents above the length tolerance (1 a
// straight curve, 2 a planar one, 3 a spatial one, 0 a point). Returns 0, or
// 1 (outputs zero) for a null curve or a failed evaluation.
int BoxCurve(const OZ_CURVE_struct_s* curve, const double range[2], int* count, double box[12], double extents[3]);

#ifdef __cplusplus
}
#endif
