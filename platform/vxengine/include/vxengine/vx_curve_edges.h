#pragma once
// The edges that lie on a curve entity.

#include "vxengine/vx_types.h"

extern "C" {
// Every live edge whose geometry is the curve, in tag order (caller frees).
// Codes: 0; VX_ERROR_wrong_class for an entity that is no curve.
int VX_CURVE_ask_edges(int curve, int* n_edges, int** edges);
}
