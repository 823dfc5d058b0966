#pragma once
// Whether a sheet keeps one normal along points or curves on it. Results:
// 0 not constant (or the test failed), 1 constant, 2 constant and the points
// on a straight line within tols[0]. Tolerance vectors: [0] distance, [1]
// angle in degrees, [3] the largest distance of a point from its foot.
#include "brenfold_export.h"
#include "numerics/types.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"
extern "C" {
// Points in kernel units ('p') or part units; the plane {origin at the
// middle point's foot, mean normal} and the largest angle from the mean.
BRENFOLD_API int OPTCRV_ask_if_sheet_has_constant_normal_over_sample(int sheet, const double* tols, char units,
                                                                     int n, const Vorn::Math::Point3* points,
                                                                     PLN3_s* plane, double* deviation, int* failed);
// n points at equal steps of the kernel curve (kernel units) or the curve
// record (part units). Raise 670156 "The input sheet or curve are null.".
BRENFOLD_API int OPTCRV_ask_if_sheet_has_constant_normal_along_kv_curve(int sheet, int curve, const double* tols,
                                                                        int n, PLN3_s* plane, double* deviation,
                                                                        int* failed);
BRENFOLD_API int OPTCRV_ask_if_sheet_has_constant_normal_along_tq_curve(int sheet, OZ_CURVE_struct_s* curve,
                                                                        const double* tols, int n, PLN3_s* plane,
                                                                        double* deviation, int* failed);
// The face's body along the edge's curve with 10 points; the plane in
// part units.
BRENFOLD_API bool OPTCRV_ask_if_face_has_constant_normal_along_edge(int face, int edge, const double* tols,
                                                                    PLN3_s* plane, int* failed);
}  // extern "C"
