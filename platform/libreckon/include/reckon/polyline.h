#pragma once
// B-curves through polylines.

#include "reckon/bcurve.h"

#ifdef __cplusplus
extern "C" {
#endif

// Degree-one B-curve data through the n points (3 reals each), parameterised
// by chord length over [0, 1]. Points closer than 1e-12 to the last one kept
// are skipped. Null for fewer than two distinct points. Freed with ev0952.
BCURVE_DATA* BC_from_polyline(int n, const double* points);

#ifdef __cplusplus
}
#endif
