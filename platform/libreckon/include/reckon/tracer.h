#pragma once
// The curve tracer: curves traced point by point over faces, and the kernel
// curve of a traced or other curve record. Part units unless said.

#include "reckon/curve.h"

#ifdef __cplusplus
extern "C" {
#endif

// A new free kernel curve (a kernel B-curve, kernel units) of the record
// over its range. Returns 0 with *kernel_curve set, or 1 (*kernel_curve 0)
// for a null record or one the kernel refuses.
int TraceConvertWBToKernvexCurve(const OZ_CURVE_struct_s* curve, int* kernel_curve);

#ifdef __cplusplus
}
#endif
