#pragma once
// End points and extent of curve entities, part units.
#include "foundry/types.h"
extern "C" {
// Start and end point of the curve in its own direction. Returns 0, or 1
// (points zero) when the tag has no curve.
int SWEEP_extract_end_pts(tag_t curve, double start[3], double end[3]);
// End points and unit end tangents along the curve's own direction.
// Returns 0, or 1 (all zero) when the tag has no curve.
int SWEEP_ask_wb_endpoints(tag_t curve, double start[3], double start_tangent[3], double end[3],
                           double end_tangent[3]);
// Extent of the curve: kind 1 linear, 2 planar, 3 spatial, and values the
// side lengths of its axis box (their sum grows with the curve). Returns
// 0, or 1 (kind 0, values zero) when the tag has no curve.
int SWEEP_ask_curve_box(tag_t curve, int* kind, double values[3]);
}  // extern "C"
