#pragma once
// Curves against a spine: the spine range they cover, plane cuts, and the
// parameter step of a distance.

#include "reckon/curve.h"

#ifdef __cplusplus
extern "C" {
#endif

// The spine range covered by the chain of curves: range[0] the spine
// parameter whose normal plane holds the first curve's start, range[1] the
// one whose plane holds the last curve's end (range[0] > range[1] when the
// chain runs against the spine). option is accepted as the callers pass it
// (1, 2). Returns 0, 1 for bad input (no curves, a null curve or spine) or 2
// when a point has no foot on the spine.
int spine_limits_1(int count, const OZ_CURVE_struct_s* const* curves, const OZ_CURVE_struct_s* spine, int option,
                   double range[2]);

// The first crossing of the curve with the plane {unit normal, N . P} at or
// after the start parameter: result[0] its curve parameter, result[1..3] its
// point. Returns 0 when found, 1 for bad input, 2 when the curve does not
// cross the plane there.
int em7011(const OZ_CURVE_struct_s* curve, const double plane[4], double start, double result[4]);

// The parameter step of the curve that moves its point by at most distance
// (the distance over the curve's largest speed). mode 0 and value 0.0 as the
// callers pass them. Returns 0, or 1 for bad input or a curve that does not
// move.
int EVM_ask_curve_parametric_tol(const OZ_CURVE_struct_s* curve, double distance, int mode, double value,
                                 double* tolerance);

#ifdef __cplusplus
}
#endif
