#pragma once
// Isocline curves of a face: where the face's normal meets a direction at
// a constant inclination.

#include "foundry/types.h"
#include "vxengine/vx_types.h"

extern "C" {
// New curve entities of the work part along the isoclines of the face (a
// solid face entity or a kernel face) for the direction (a kernel vector
// record) at the angle (radians; 0: where the face turns parallel to the
// direction), traced within the tolerance (part units). Output type 0
// gives each traced curve as it is, 1 a B-curve of degree at most 5 within the
// tolerance, 2 a B-curve rebuilt with the maximum degree and segment count
// of the re-interpolation setting ({4, degree, segments}; degree 7 and one
// segment without it), whose shortfall is the rebuild's last status. The
// algorithm version is accepted as callers pass it: there is one tracer.
// A planar face gives none (at the angle asked its whole area is at that
// inclination, no curve). *curves is
// an SM_ pool array of *count tags the caller frees; *error 0 on success
// (no isocline: no curves), else the kernel's code (nothing made).
void SRFCRV_create_isocline_curves(tag_t face, const VX_VECTOR_s* direction, double angle, double tolerance,
                                   int output_type, int version, tag_t** curves, int* count, int* error);
}
