#pragma once
// Points equal within the kernel's precision.

#include "vxengine/vx_types.h"

extern "C" {
// Whether the two positions are no farther apart than the precision. Codes: 0.
int VX_VECTOR_is_equal(VX_VECTOR_s a, VX_VECTOR_s b, logical* equal);
}
