#pragma once
// The kind of an edge.

#include "vxengine/vx_types.h"

extern "C" {
enum {
  VX_EDGE_type_ordinary_c = 3651,
  VX_EDGE_type_tangent_c = 3652,  // its faces meet tangentially along it
};
typedef struct VX_EDGE_type_s {
  int type;
} VX_EDGE_type_s;
// Tangent when the edge's faces have parallel normals at its middle (a
// section where the faces touch); ordinary otherwise, also for an edge with
// fewer than two faces. Codes: 0; VX_ERROR_wrong_class for no edge.
int VX_EDGE_ask_type(int edge, VX_EDGE_type_s* type);
}
