#pragma once
// Isocline curves of a face: where the face's normal meets a direction at
// a constant inclination.

#include "foundry/types.h"
#include "vxengine/vx_types.h"

extern "C" {
// New curve entities of the work part along the isoclines of the face (a
// solid face entity or a kernel face) for the direction (a kernel vector
// record) at the angle (radians; 0: where the face turns parallel to the
// direction), traced within the tolerance (part units). The output type
// and the algorithm version are accepted as callers pass them. *curves is
// an SM_ pool array of *count tags the caller frees; *error 0 on success
// (no isocline: no curves), else the kernel's code (nothing made).
void SRFCRV_create_isocline_curves(tag_t face, const VX_VECTOR_s* direction, double angle, double tolerance,
                                   int output_type, int version, tag_t** curves, int* count, int* error);
}
