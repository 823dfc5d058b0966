#pragma once
// The axis of a conic as a smart direction: through the centre of an arc or
// an ellipse, normal to its plane, following the conic when it changes.

#include "foundry/types.h"

extern "C" {

// A direction in the part of owner (0: the work part) at the conic's centre
// along its plane's normal (reversed on request); 0 for an entity that is
// no arc or ellipse (nothing made).
tag_t DIRR_create_axis_of_conic(tag_t owner, int update_option, tag_t conic, logical reversed);

}  // extern "C"
