#pragma once
// The reflection through a plane smart object.
#include "foundry/types.h"
extern "C" {
// The 4 x 4 reflection through the plane (part units), row by row: the 3 x 3
// part with the translation as fourth column, then (0, 0, 0, 1). Codes: 0;
// those of PLANE_ask_point and PLANE_ask_direction (matrix untouched);
// SHAPES_ERR_not_plane for a plane without a usable normal.
int DM_ask_mirror_matrix_plane(tag_t plane, double matrix[16]);
}
