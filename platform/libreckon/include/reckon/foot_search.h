#pragma once
// Feet of points on curve records.

#include "reckon/curve.h"

#ifdef __cplusplus
extern "C" {
#endif

// Local foot of point on the curve from the start parameter: Newton steps on
// (C - P).C' kept within the limits (wrapped on a periodic curve), settling
// on the root the start leads to, a nearest or a farthest point. *status 1
// when a foot (or an end of an open curve) is reached, -1 when the search
// does not settle; t, foot and tangent (the first derivative) are written in
// both cases; foot and tangent may be null. Returns 0, or 1 (*status -1) for
// a null curve, point or output.
int em015a(const OZ_CURVE_struct_s* curve, const double point[3], double start, double* t, double foot[3],
           double tangent[3], int* status);

// Global foot of point on the curve: result = {parameter, point (3), first
// derivative (3)}. Returns 0, or 1 (result untouched) when no foot is found.
int em015c(const OZ_CURVE_struct_s* curve, const double point[3], double result[7]);

#ifdef __cplusplus
}
#endif
