#pragma once
// Record shells shared by the surface makers.

#include "reckon/surface.h"

namespace reckon_detail {

// New surface record of the kind around data (not taken over when null is
// returned): no ranges, unit scales, the kind's periodic directions.
SURF* surf_shell(int kind, void* data);

}  // namespace reckon_detail
