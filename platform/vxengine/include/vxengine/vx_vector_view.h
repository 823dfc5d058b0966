#pragma once
// Small vector services: the zero test and the view transformation of a
// direction. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

// *is_zero: the vector is no longer than the session precision.
int VX_VECTOR_is_zero(VX_VECTOR_s vector, logical* is_zero);
// A transformation whose rotation takes the world into a view along the
// direction: its third row is the unit direction, the first two a
// right-handed pair across it (a new transformation entity).
int VX_VECTOR_make_view_transf(VX_VECTOR_s direction, int* transf);

}  // extern "C"
