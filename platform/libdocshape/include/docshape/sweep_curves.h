#pragma once
// End points and extent of curve entities, part units.
#include "foundry/types.h"
extern "C" {
// Start and end point of the curve in its own direction. Returns 0, or 1
// (points zero) when the tag has no curve.
int SWEEP_extract_end_pts(tag_t curve, double start[3], double end[3]);
}  // extern "C"
