#pragma once
// The older build's own curve offsets, called by the offset curve feature's
// update for features of the newer algorithm.

#include "brenfold_export.h"
#include "foundry/types.h"

extern "C" {

// The rough planar offset of a chain: sampled as a machining boundary,
// offset as a chain and rebuilt as lines and arcs, joined unless every input
// is a line or an arc and the version is 2000 or later. 0, or 1395038 with
// no curve.
BRENFOLD_API int OFFCRV_toolpath_2d(int count, unsigned int* curves, double* start_point, double* start_tangent,
                                    double* normal, double distance, int side, int open, int trim_method,
                                    double* tolerances, int version, int* out_count, unsigned int** out_curves);

}  // extern "C"
