#pragma once
// Point and vector of axis smart objects.

#include "foundry/types.h"
#include "shapes/dirr.h"  // the direction queries

extern "C" {

// An axis object's current vector and base point (class Vorn::AXIS or a
// subclass; record data: point, then vector). Codes: 0; SHAPES_ERR_bad_value
// for a tag that is no axis (the output untouched).
int AXIS_ask_direction(tag_t axis, double vector[3]);
int AXIS_ask_point(tag_t axis, double point[3]);

}  // extern "C"
