#pragma once
// Point, frame and normal of a support plane object: a datum plane (type
// 197), a plane (46) or a planar face entity (70, subtype 2). Frames are
// rows X, Y, Z with Z the normal, in part units.

#include "foundry/types.h"

extern "C" {

enum { FEATAPP_ERR_no_plane = 5550002 };  // the tag is no plane object (outputs untouched)

int ABC_SUPPORT_PLANE_ask_point(tag_t plane, double point[3]);
int ABC_SUPPORT_PLANE_ask_matrix(tag_t plane, double matrix[9]);
int ABC_SUPPORT_PLANE_ask_direction(tag_t plane, double normal[3]);
// Two opposite display corners of a datum plane; the point twice for other planes.
int ABC_SUPPORT_PLANE_ask_corner_points(tag_t plane, double first[3], double second[3]);

}  // extern "C"
