#pragma once
// Point and vector of direction and axis smart objects.

#include "foundry/types.h"

extern "C" {

// A direction object: an entity of class Vorn::DIRR or a subclass.
logical DIRR_is_dirr(tag_t tag);
// The direction's current vector and base point (its record data: point,
// then vector). Codes: 0; SHAPES_ERR_bad_value for a tag that is no
// direction (the output untouched).
int DIRR_ask_direction(tag_t direction, double vector[3]);
int DIRR_ask_point(tag_t direction, double point[3]);
// The same for an axis object (class Vorn::AXIS or a subclass).
int AXIS_ask_direction(tag_t axis, double vector[3]);
int AXIS_ask_point(tag_t axis, double point[3]);

}  // extern "C"
