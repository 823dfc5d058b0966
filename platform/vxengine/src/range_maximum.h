#pragma once
// The largest distance between two sets of topology: a farthest-point search
// over samples of the faces, edges and vertices, refined on the surfaces and
// curves where the farthest points lie.

#include "kernel.h"

namespace vx {

// Fills range with the farthest pair (entity: the face, edge or vertex each
// point lies on). Planar, cylindrical and B-spline faces are sampled and
// refined alike; a set holding geometry other than topology is refused
// (VX_ERROR_wrong_class).
void range_maximum(int n_1, const int* topols_1, int n_2, const int* topols_2, VX_range_r_s* range);

}  // namespace vx
