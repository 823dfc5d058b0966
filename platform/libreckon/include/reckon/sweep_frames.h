#pragma once
// Frames and guide parameters of swept sections.

#include "reckon/curve.h"

#ifdef __cplusplus
extern "C" {
#endif

// Completes the rows x, y, z of frame (in place) into a right-handed
// orthonormal frame that keeps z's direction: x is made perpendicular to z
// (from y x z when x is zero or parallel to z) and y = z x x. Returns 0, or 1
// (frame unchanged) for a null frame, a zero z or no usable x or y.
int BSRF_get_a_mtx(double frame[9]);

// The parameter of the guide nearest to point, refined from the nearest of
// the guide's samples (count records of parameter, x, y, z as em0152 hands
// them out) by Newton steps held within the guide's limits. Returns 0, or 1
// (*u untouched) for a null argument, no samples or a failed evaluation.
int BSRF_find_spine_u(const OZ_CURVE_struct_s* guide, const double* samples, int count, const double point[3],
                      double* u);

#ifdef __cplusplus
}
#endif
