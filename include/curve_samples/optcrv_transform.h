#pragma once
// Small numeric services of samples: transforms, curvature of an evaluated
// point, quintic Hermite interpolation and the degree raise of a B-curve
// entity.

#include "brenfold_export.h"
#include "numerics/types.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// Transforms slots first .. last by a row-vector motion: points with the
// guarded homogeneous divide, derivatives by the rotation block, side
// vectors as directions when their first two are unit (within 1e-8), else as
// points; mode 3 then sets every z to 0. The sample stops describing its
// curve (geom curve and tag cleared) and its geom flags become 0.
BRENFOLD_API void OPTCRV_curvsamp_transform(MTX4_s* matrix, int mode, curvsamp_s* sample);

// k = |d1 x d2| / |d1|^3 of the evaluation; *infinite 1 above 1e18.
BRENFOLD_API void OPTCRV_eval_curv_curvature(evalcurv_s* eval, double* k, int* infinite);
// Evaluates point and two derivatives at t into eval, its speed |d1| and
// curvature. "There is no curve data coming in." (670156) for null.
BRENFOLD_API void OPTCRV_eval_curv_with_curvature(OZ_CURVE_struct_s* curve, double t, evalcurv_s* eval,
                                                  double* speed, double* k, int* infinite);

// The quintic matching point, first and second derivative of start at t0
// and of end at t1, at t for dim coordinates, with order derivatives.
// "The interpolation interval is empty." (670156) for t1 = t0.
BRENFOLD_API void OPTCRV_hermite_quintic_eval(int order, int dim, double t, double t0, evalcurv_s* start, double t1,
                                              evalcurv_s* end, evalcurv_s* out);

// Raises the B-curve entity's order to degree + 1 in place (nothing for tag
// 0, no B-curve, or an order already as high). Returns 0, or 1 after a
// caught and reported failure.
BRENFOLD_API int OPTCRV_raise_bcurve_degree(int degree, tag_t curve);

}  // extern "C"
