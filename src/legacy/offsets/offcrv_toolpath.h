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

// The 3D axial offset of a chain: points offset along tangent x axis,
// cut into runs at corners above 30 degrees, each run a B-curve, the runs
// joined and the longest kept. The point generation's status (0 with one
// curve), or 1395038 with none.
BRENFOLD_API int OFFCRV_toolpath_3d(int version, int count, unsigned int* curves, double* origin,
                                    double* start_tangent, double* axis, double distance, double* tolerances,
                                    int* out_count, unsigned int** out_curves);

}  // extern "C"
