#pragma once
// A curve running the other way.

#include "vxengine/vx_types.h"

extern "C" {
// A new free curve with the curve's points in the other order (the caller
// deletes the old one when it wants). Codes: 0; VX_ERROR_wrong_class.
int VX_CURVE_make_curve_reversed(int curve, int* reversed);
}
