#pragma once
// Wire bodies of bounded curves, and translations.

#include "vxengine/vx_types.h"

extern "C" {

// A new wire body of one edge per curve, each over its interval (the curve's
// own interval when intervals is null). Consecutive curves whose ends meet
// within the tolerance (1e-6 when not positive) share a vertex; curves that
// do not meet leave the body in several pieces. *edges (may be null; the
// caller frees it with VX_MEMORY_free) gets the edge of each curve, in curve
// order. The curves stay as they were. Codes: 0; VX_ERROR_bad_value for a
// null or empty input, an empty interval or a curve that makes no edge;
// VX_ERROR_not_an_entity, VX_ERROR_wrong_class.
int VX_CURVE_make_wire_body_2(int n_curves, const int* curves, const VX_INTERVAL_s* intervals, double tolerance,
                              int* body, int** edges);

// A new transform moving points by the vector.
int VX_TRANSF_create_translation(const double vector[3], int* transf);

}  // extern "C"
