#pragma once
// Datum plane origin, unit normal and frame (rows X, Y, Z; Z the normal) from
// the method parameters of a datum's transform. Lengths in part units; the
// error is set to 0 first.

#include "brenfold_export.h"

namespace Vorn {
class FEATURE_RECORD;
}  // namespace Vorn

// Through three points of references. 670293 the points define no plane;
// 670437 the record has no three-point parameters; errors of the point
// queries as they come. dir_type 2 negates the normal and rebuilds the frame.
BRENFOLD_API void calculate_3points_dplane_data(Vorn::FEATURE_RECORD* record, double origin[3], double normal[3],
                                                double frame[9], int* error);
