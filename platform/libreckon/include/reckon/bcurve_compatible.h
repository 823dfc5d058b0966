#pragma once
// Two B-curves made compatible: one order and one knot vector.

#include "reckon/bcurve.h"

#ifdef __cplusplus
extern "C" {
#endif

// Gives both curves (in place, their shapes kept) the higher of their orders
// and the union of their knots, both parameterised over [0, 1]; a periodic
// curve is treated as the open curve its knots describe and stays so.
// Returns 0, or 1 (both unchanged) for a null curve, knots that do not
// increase, or a failed conversion.
int BCEV_make_2bcs_compatible(BCURVE_DATA* curve1, BCURVE_DATA* curve2);

#ifdef __cplusplus
}
#endif
