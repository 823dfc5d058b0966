#pragma once
// Record shells shared by the surface makers.

#include "reckon/surface.h"

namespace reckon_detail {

// New surface record of the kind around data (not taken over when null is
// returned): no ranges, unit scales, the kind's periodic directions.
SURF* surf_shell(int kind, void* data);

// The part of B-surface data over a box {u0, u1, v0, v1} within its range
// (new data, ev4350), or null when the box is not a proper sub-box of it.
BSURF_DATA* cut_bsurf(const BSURF_DATA& data, const double box[4]);

}  // namespace reckon_detail
