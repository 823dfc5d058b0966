#pragma once
// The adaptive fitter of curves through generated points as the offset
// curves call it, and the surface projection of a marching point that
// carries its parameters.

#include "reckon/bcurve.h"
#include "reckon/crvfit_points.h"
#include "reckon/surface.h"

extern "C" {

// BSRF_crvfit_p through the generator's points over range; flag is accepted
// as callers pass it. *bcurve the new data (ev0952) with *status 0, else
// null with *status the generator's code or 1 (no fit).
void crvfit(void* record, BSRF_point_callback_f generator, const double range[2], int flag,
            const double tolerances[2], int mode, int max_points, BCURVE_DATA** bcurve, int* status);

// The foot on the surface of a point of a march: uv carries the last foot's
// parameters in and the new ones out. Returns 0 with foot written, or 1 when
// no foot is found (uv untouched).
int em72c(const SURF* surf, const double point[3], double uv[2], double foot[3]);

}  // extern "C"
