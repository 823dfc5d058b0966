#pragma once
// Moving a point entity.

#include "foundry/types.h"

extern "C" {
// Writes the point's coordinates (logged) and logs it as changed. Codes: 0;
// RM_ERR_not_entity; RM_ERR_bad_type for an entity that is no point.
int POINT_set_coordinates(tag_t point, const double coords[3]);
}
