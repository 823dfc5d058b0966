#pragma once
// Pieces of curve records.
#include "reckon/curve.h"
#ifdef __cplusplus
extern "C" {
#endif
// A new B-curve record of the curve over [t0, t1]; on a closed curve t0
// above t1 runs across the closing point. Null when the piece is empty or
// the curve cannot be converted.
OZ_CURVE_struct_s* kpart_cv(const OZ_CURVE_struct_s* curve, double t0, double t1);
#ifdef __cplusplus
}
#endif
