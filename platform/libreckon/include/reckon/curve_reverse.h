#pragma once
// Reversed copies of curve records.

#include "reckon/curve.h"

#ifdef __cplusplus
extern "C" {
#endif

// A new record (evcrvf) of the curve run the other way. Lines, arcs,
// B-curves and isoparametric curves (which become B-curves) keep their
// range: P'(t) = P(a + b - t); a conic runs over [-b, -a] with P'(t) =
// P(-t); a point is copied. Null for null, a kernel curve or when the pool
// refuses.
OZ_CURVE_struct_s* ev_rev_dir(const OZ_CURVE_struct_s* curve);

#ifdef __cplusplus
}
#endif
