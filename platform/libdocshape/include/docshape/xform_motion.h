#pragma once
// Fixed xforms of link motions.

#include "foundry/types.h"
#include "numerics/types.h"

extern "C" {

// A fixed xform (no definition, owned by the target) placed as the motion
// carries the absolute frame: origin the image of (0, 0, 0), X and Y the
// images of the unit axes. 0, making nothing, for a motion that is not a
// rotation with a positive uniform scale.
tag_t CreateXformFromMotion(tag_t target, const MTX4_s* motion);

}  // extern "C"
