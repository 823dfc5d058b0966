#pragma once
// B-curve approximation of a procedural curve: a point function with its
// first and second derivatives, given by a callback.

#include "reckon/bcurve.h"

#ifdef __cplusplus
extern "C" {
#endif

// The procedural curve: writes the point and its first nderiv (0 to 2)
// derivatives at t (3 (nderiv + 1) doubles) and returns 0 on success.
typedef int (*SDM_procedural_evaluator)(const void* record, double t, int nderiv, double* out);

// A B-curve of the given order (2 up to the geometry library's highest
// degree and one) over range[0] .. range[1] within tolerance of the
// procedural curve, ends interpolated. With knots (n_knots values, a
// clamped knot vector of the order over the range) a least-squares fit on
// them, every span halved while the tolerance is missed (a result off the
// given knots tells so); without, the adaptive approximation cuts where the
// tolerance needs (at most 100 spans). option is accepted as the callers
// pass it (1, 10). *status 0 within tolerance; 1 the curve is returned but
// misses the tolerance; 2 (null) for bad input (no evaluator, an empty
// range, a tolerance not above 0, an order below 2, knots that do not fit
// the order or range) or an evaluator failure. New data (ev0952).
BCURVE_DATA* SDM_approx_procedural_curve_by_b_curve(SDM_procedural_evaluator evaluate, const void* record,
                                                    const double range[2], double tolerance, int option, int order,
                                                    int n_knots, const double* knots, int* status);

#ifdef __cplusplus
}
#endif
