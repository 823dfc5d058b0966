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

#ifdef __cplusplus
}
#endif
