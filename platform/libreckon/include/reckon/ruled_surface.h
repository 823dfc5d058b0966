#pragma once
// Ruled B-surfaces between two B-curves or a B-curve and a point, and
// transformed copies of surface records and B-curve data.

#include "reckon/bcurve.h"
#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

// The ruled surface from the first curve (v = 0) to the second (v = 1), or,
// with second null, to the point (a cone whose v = 1 edge is the point).
// The curves are made compatible on a copy: both reparameterised to [0, 1],
// raised to the higher order and given each other's knots, so u runs over
// [0, 1] along both. Same units as the input. Returns new data (BSEV_free),
// or null for a null first curve, a null second curve without a point, or a
// conversion the geometry library refuses.
BSURF_DATA* BSRF_ruled_surface(const BCURVE_DATA* first, const BCURVE_DATA* second, const double point[3]);

// Transformed copy of a surface record: every point p (a row vector) becomes
// p M + t, M nine values row by row (as evcrvx). Parameters, ranges, scales
// and periodic flags are kept. An analytic record needs M orthonormal with
// determinant +1 (a rotation); a B-surface record takes any M. Null for a
// null record or an M an analytic record cannot take. Freed with evsrff.
SURF* evsrfx(const SURF* surf, const double matrix[9], const double translation[3]);

// Maps B-curve data in place into or out of a frame given as three unit
// rows X, Y, Z and an origin: direction 0 into it (q = ((p - o) . X,
// (p - o) . Y, (p - o) . Z)), direction 1 out of it (p = o + q0 X + q1 Y +
// q2 Z). scale_mode 0 maps rigidly and does not read factor; 1 and -1 also
// multiply the frame coordinates by factor (after the mapping into the
// frame, before the mapping out of it: callers spell it 1 into a frame and
// -1 out of one). Returns 0, or 1 (data unchanged) for a null argument,
// another direction or scale mode, or a scaled mode whose factor is not
// positive and finite.
int ev0940_x(BCURVE_DATA* bc, int direction, const double frame[9], const double origin[3], double factor,
             int scale_mode);

#ifdef __cplusplus
}
#endif
