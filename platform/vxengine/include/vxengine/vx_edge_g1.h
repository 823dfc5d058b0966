#pragma once
// The chain of edges joined to an edge with tangent continuity.

#include "vxengine/vx_types.h"

extern "C" {
// The edge and, through each end vertex met by exactly one other edge of
// the body, every edge that goes on from it with tangents within the angle
// (radians), the chain in order from one end to the other (caller frees).
// Options are not read. Codes: 0; VX_ERROR_wrong_class for no edge;
// VX_ERROR_bad_value for a negative angle.
int VX_EDGE_find_g1_edges(int edge, double angle, const void* options, int* n_edges, int** edges);
}
