#pragma once
// Plane sizing services over datum plane entities.

#include "shapes/entity.h"

extern "C" {

// Default display size of a datum plane: the side lengths of its current
// rectangle, width |c1 - c0| along X and height |c3 - c0| along Y; both 0
// while the plane has no display size yet. Codes: 0; SHAPES_ERR_not_dplane,
// SHAPES_ERR_null_argument (outputs untouched).
int PLANE_ask_default_size(tag_t plane, double* width, double* height);
}
