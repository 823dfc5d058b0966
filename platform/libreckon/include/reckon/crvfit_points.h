#pragma once
// Adaptive B-curve fit through points a callback gives.

#include "reckon/bcurve.h"

#ifdef __cplusplus
extern "C" {
#endif

// Point callback: number points over range (evenly spaced in the parameter,
// the last exactly at range[1]) into points (three each); derivatives 0
// asks for none, 1 at the two ends, 2 everywhere (into derivs, three each,
// one after the other). Returns its status and writes it to *status: 0, or a
// code that ends the fit.
typedef int (*BSRF_point_callback_f)(void* record, const double range[2], int number, int derivatives,
                                     double* points, double* derivs, int* status);

// A cubic B-curve over range through points of the callback, refined (the
// point count doubled from 9) until it lies within tolerances[0] of the
// callback's points between the fitted ones; tolerances[1] (an angle) and
// mode are accepted as callers pass them. At most max_points points. Returns
// the data (ev0952) with *status 0, or null with *status the callback's code,
// or 1 for bad arguments, a fit the geometry library refuses or no fit
// within max_points.
BCURVE_DATA* BSRF_crvfit_p(void* record, BSRF_point_callback_f callback, const double range[2],
                           const double tolerances[2], int mode, int max_points, int* status);
// The same fit through the callback's points and its tangents (derivatives
// 2: a tangent at every point), each interpolated as the curve's first
// derivative.
BCURVE_DATA* BSRF_crvfit_t(void* record, BSRF_point_callback_f callback, const double range[2],
                           const double tolerances[2], int mode, int max_points, int* status);

#ifdef __cplusplus
}
#endif
