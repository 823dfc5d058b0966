#pragma once
// Datum axis end points from the method parameters of a datum's transform.
// Points are in part units; the error is set to 0 first.

#include "brenfold_export.h"
#include "foundry/om.h"

namespace Vorn {
class FEATURE_RECORD;
}  // namespace Vorn

// Through two points of references. 670302 points less than 1e-7 apart;
// 670437 when the record has no two-point parameters; errors of the point
// queries as they come. dir_type 2 swaps start and end.
BRENFOLD_API void calculate_2po_daxis_data(Vorn::FEATURE_RECORD* record, double start[3], double end[3], int* error);

// Along an axis of a datum plane's frame (which_axis 1 +Z, 2 +X, 3 +Y, 4 -Z,
// 5 -X, 6 -Y), starting at the plane's origin. 670269 no plane entity behind
// the reference, 670437 which_axis out of range or the transform has no
// coordinate-axis parameters.
BRENFOLD_API void calculate_coord_daxis_data(OM_object_t* transform, double start[3], double end[3], int* error);
