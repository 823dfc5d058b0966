#pragma once
// Crossings of the curves of a network: every U curve with every V curve.

#include "reckon/curve.h"

#ifdef __cplusplus
extern "C" {
#endif

// For each U curve i and V curve j the nearest pair of points of the two
// curves (parts units): u_params[i * n_v + j] the parameter on U curve i,
// v_params[j * n_u + i] the parameter on V curve j, points[4 (i * n_v + j)]
// the crossing point placed at the fraction position (0 on the U curve, 1 on
// the V curve) between the two points, then their distance. Returns 0, 1 for
// bad input or a curve that cannot be evaluated, 2 when a pair lies farther
// apart than tolerance (the outputs written so far are kept).
int k43254(int n_u, OZ_CURVE_struct_s* const* u_curves, int n_v, OZ_CURVE_struct_s* const* v_curves,
           double position, double tolerance, double* u_params, double* v_params, double* points);

#ifdef __cplusplus
}
#endif
