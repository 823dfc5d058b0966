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

// A new sheet body of one planar face bounded by loops of curves. Loop k is
// curves[loop_starts[k]] .. curves[loop_starts[k + 1] - 1] (n_loops + 1
// entries), each curve over its interval (its own when intervals is null).
// The curves of a loop follow one another, either way round, each meeting
// the next (and the last the first) within the tolerance (1e-6 when not
// positive); all loops lie in one plane within it. The loop enclosing the
// largest area bounds the face, the others are its holes; the face's normal
// is the one the outer loop winds anticlockwise about. *face (may be null)
// gets the face. The curves stay as they were. Codes: 0; VX_ERROR_bad_value
// for a null or empty input, loop starts that do not rise from 0 to
// n_curves, or an empty interval; VX_ERROR_open_loop for a loop that does
// not close; VX_ERROR_not_planar for loops in no common plane;
// VX_ERROR_general_failure for loops that make no valid face (a hole
// outside the outer loop, loops that cross); VX_ERROR_not_an_entity,
// VX_ERROR_wrong_class.
int VX_CURVE_make_sheet_planar(int n_curves, const int* curves, const VX_INTERVAL_s* intervals, int n_loops,
                               const int* loop_starts, double tolerance, int* body, int* face);

// A new transform moving points by the vector.
int VX_TRANSF_create_translation(const double vector[3], int* transf);

}  // extern "C"
