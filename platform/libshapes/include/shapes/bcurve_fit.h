#pragma once
// A B-curve fitted to the points of a curve given by a callback.

#include "reckon/bcurve.h"
#include "reckon/crvfit_points.h"

#ifdef __cplusplus
extern "C" {
#endif

// A B-curve over the window through points the callback gives (its
// derivatives are not asked), within distance of them at every sample and
// between the samples, its end tangents along the given unit tangents
// within angle (radians; a tangent may be null: free) unless the samples do
// not follow them, when they are given up. The samples are even in the
// parameter, 9 at first and doubled up to max_points; at each count an
// approximation of degree 3 to 8 is tried first (up to 65 samples), then an
// interpolation whose end derivatives are set to the tangents, then a plain
// interpolation. The curve's parameter is the callback's. Returns the data
// (ev0952) with *status 0, or null with *status the callback's code, or 1
// for bad arguments or no fit within max_points.
BCURVE_DATA* BCURVE_fit_from_curve(void* record, BSRF_point_callback_f callback, const double window[2],
                                   double distance, double angle, const double start_tangent[3],
                                   const double end_tangent[3], int max_points, int* status);

#ifdef __cplusplus
}
#endif
