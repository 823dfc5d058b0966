#pragma once
// A B-curve extended at both ends.

#include "vxengine/vx_types.h"

extern "C" {

enum VX_BCURVE_extend_status_e {
  VX_BCURVE_extended = 0,
  VX_BCURVE_not_extended = 1,  // the kernel could not extend the curve: *extended is 0
};

// A new B-curve: the curve continued beyond both ends, curvature-continuous,
// to the points the end tangents reach at the length (kernel units). Codes:
// 0 with *status; VX_ERROR_wrong_class for a curve that is no B-curve;
// VX_ERROR_bad_value for a length that is not positive, or a null output.
int VX_BCURVE_extend(int bcurve, double length, int* extended, int* status);
}
