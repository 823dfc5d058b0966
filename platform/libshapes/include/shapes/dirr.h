#pragma once
// Fixed directions: entities of type 217 holding a base point and a vector
// (part units).

#include "foundry/types.h"

extern "C" {
// A direction at point along vector in the part of owner (0: the work part);
// 0 for a zero or non-finite vector. update_option 0 makes a temporary one.
tag_t DIRR_create_doubles(tag_t owner, int update_option, const double point[3], const double vector[3]);
logical DIRR_is_dirr(tag_t tag);
// Codes: 0; RM_ERR_not_entity; RM_ERR_bad_type for an entity that is no direction.
int DIRR_ask_direction(tag_t direction, double vector[3]);
int DIRR_ask_point(tag_t direction, double point[3]);
int DIRR_set_direction(tag_t direction, const double vector[3]);
int DIRR__set_direction(tag_t direction, const double vector[3]);
}
