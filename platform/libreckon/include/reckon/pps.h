#pragma once
// Point arrays and vector fields evaluated as curves.

#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

// Evaluates the polyline of n points (3 doubles each) as a curve at t: the
// parabola through the three points nearest t of the piece that holds t, a
// line for a piece of two points. Interior points with a code below 2 break
// the array into pieces that are not interpolated across; at a break t
// belongs to the piece after it when side >= 0, before it otherwise.
// params (n increasing values) may be null: chord lengths from 0. codes may
// be null: no breaks. record receives t, the point and the derivatives up to
// order (0 to 2; the others zero). method is accepted and not read. Returns
// 0, or 1 (record zeroed) for n < 2, null points or parameters that do not
// increase.
int PPS_eval_ptarray(int n, const double* points, const double* params, const int* codes, int method, int order,
                     int side, double t, EVM_curv_eval_data_s* record);

// A field of n vectors given at n increasing parameters, evaluated at t
// between the two neighbouring samples (the end intervals beyond): kind 1
// turns the direction along the great circle and interpolates the length
// linearly; any other kind interpolates linearly. value and derivative (by
// t) may be null. Returns 0, or 1 for n < 1, null input or parameters that do
// not increase (outputs zero).
int PPS_eval_discrete_vector_field(int n, const double* vectors, const double* params, int kind, double t,
                                   double value[3], double derivative[3]);

#ifdef __cplusplus
}
#endif
