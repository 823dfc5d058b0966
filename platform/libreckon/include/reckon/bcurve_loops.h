#pragma once
// B-curve services of the loop search: splitting, polygon refinement and
// local curve-curve intersection.

#include "reckon/bcurve.h"
#include "reckon/curve.h"

#ifdef __cplusplus
extern "C" {
#endif

// Splits the data at t (strictly inside its range) into the clamped pieces
// before and after it (each freed by the caller with ev0952). Returns 0, or
// 1 (both null) for null data or t not inside the range.
int em0940(const BCURVE_DATA* data, double t, BCURVE_DATA** left, BCURVE_DATA** right);

// em0940 with a split parameter within the knot tolerance of an interior knot
// moved onto that knot, so that no piece starts with a sliver span.
int em0940_b(const BCURVE_DATA* data, double t, BCURVE_DATA** left, BCURVE_DATA** right);

// A copy with a knot inserted at the middle of every non-empty span, times
// times over (the shape stays); null for null data or times below 1.
BCURVE_DATA* BCEV_refine_curve(const BCURVE_DATA* data, int times);

// Where two curves meet, searched from the parameters of each curve closest
// to start (start mapped through the transform, 12 values: matrix by rows
// then translation; null for the identity). option is accepted and not read.
// Returns 0 with the parameters (they may lie outside the ranges when the
// curves meet on their extensions), or 1 when no meeting point is found.
int em14(const OZ_CURVE_struct_s* first, const OZ_CURVE_struct_s* second, const double start[3],
         const double* transform, int option, double* t1, double* t2);
// The same search from given start parameters.
int em14a(const OZ_CURVE_struct_s* first, const OZ_CURVE_struct_s* second, double* t1, double* t2);

#ifdef __cplusplus
}
#endif
