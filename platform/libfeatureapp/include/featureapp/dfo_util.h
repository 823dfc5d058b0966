#pragma once
// Point and normal of the datum-like objects features orient by.

#include "foundry/types.h"

extern "C" {
// The point and unit normal of a planar object, or the point and unit
// direction of a linear one. Codes: 0; 1 for an object of neither kind.
int DFO_util_ask_point_and_normal(tag_t object, double point[3], double normal[3]);
// Whether the object is planar (a datum plane, a plane or a planar face).
logical DFO_util_is_planar_object(tag_t object);
}
