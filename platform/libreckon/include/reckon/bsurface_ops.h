#pragma once
// B-surface data: evaluation, knot rescaling and release.

#include "reckon/bcurve.h"
#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

// Frees B-surface data; null is ignored.
void ev4350(BSURF_DATA* bs);
// Position at (u, v), with derivatives up to order (0 to 3) after it: out
// holds 3 doubles for order 0, 9 (P, Su, Sv) for 1, 18 (P, Su, Sv, Suu, Svv,
// Suv) for 2, 30 (those, then Suuu, Suuv, Suvv, Svvv) for 3. Returns 0, or 1
// (out untouched) for null data or another order.
int ev4300(const BSURF_DATA* bs, double u, double v, int order, double* out);
// Maps the knots of each direction linearly onto the range [r0, r1] of that
// direction (the parameter range of the data, knot order - 1 to knot n,
// onto the given range). Returns 0, or 1 (unchanged) for null data or an
// empty range.
int BSRF_scale_knots(BSURF_DATA* bs, const double u_range[2], const double v_range[2]);

// New B-surface data from a header {u poles, v poles, u order, v order, u
// periodic, v periodic}, the knots (poles + order each way) and the poles
// as v rows (rows[iv] holds the u poles, four doubles each, homogeneous).
// Takes over the knot arrays (SM_ or evallo allocated) and frees the rows
// and the row array once copied. Null, everything left with the caller, for
// bad counts, knots that decrease or a weight not positive.
BSURF_DATA* ev43p0(const int header[6], double* knots_u, double* knots_v, double** rows);

// Surface record (evsrff) of a kernel surface or face in part units: kind
// SURF_BSURF for a kernel B-surface, an analytic kind for the elementary
// surfaces. Null for a tag without a surface.
SURF* ev43kv(int kernel_surface);

#ifdef __cplusplus
}
#endif
