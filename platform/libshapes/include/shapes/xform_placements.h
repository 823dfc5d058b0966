#pragma once
// Xforms that follow a point and two smart directions: X along the first
// (made perpendicular to Z), Z along the second, the origin at the point,
// or, with a plane, at the point projected along Z onto the plane. Smart
// objects with the update option, evaluated at once and again by
// XFORM_evaluate or SO_evaluate; 0, making nothing, when the definition
// cannot be evaluated (no point or direction, X along Z).

#include "foundry/types.h"

extern "C" {
tag_t XFORM_point_directions_create(tag_t owner, int update_option, tag_t plane, tag_t point, tag_t x_direction,
                                    tag_t z_direction);
}
