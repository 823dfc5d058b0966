#pragma once
// Cusps of B-curves at interior knots and the smoothing of a corner of a
// B-curve entity (an interior corner near a point, or the seam of a closed
// curve) by two cubic bridges meeting in the mean tangent. tols = {distance,
// angle in degrees}. Failures raise 670156 with the texts given.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"

extern "C" {

// Whether the B-curve turns back at an interior knot of multiplicity order
// - 1 or more (its control polygon folds, or its tangent reverses): the
// first such knot and its pole. False for another curve, and with *failure
// 1 after a caught failure. "The curve geometry is missing.".
BRENFOLD_API bool OPTCRV_ask_whether_bcurve_has_cusp(const double* tols, OZ_CURVE_struct_s* curve, double* cusp_parm,
                                                     Vorn::Math::Point3* cusp_point, int* failure);
BRENFOLD_API bool OPTCRV__ask_whether_there_is_cusp_at_a_knot(double tol, double sin_angle, OZ_CURVE_struct_s* curve,
                                                              bool closed, const double limits[2], int index,
                                                              const KNOT_DATA* knots, Vorn::Math::Point3* cusp_point,
                                                              int* failure);
// The nearest poles before and after pole index farther than tol from it
// (-1 when none).
BRENFOLD_API void OPTCRV__ask_distinct_poles_around_pole(double tol, int index, const BCURVE_DATA* bcurve, int* before,
                                                         int* after);

// Smooths the corner at the knot nearest the point (the seam of a closed
// curve when the point is at its ends): the curve in *tag is replaced by a
// new entity, bridges of length on each side (10 tol for length below tol).
// Returns 0 (also when nothing changed), or 1 after a caught failure.
BRENFOLD_API int OPTCRV_smooth_point_of_bcurve(const double* tols, double length, const double point[3], tag_t* tag);
BRENFOLD_API int OPTCRV__smooth_seam_of_closed_bcurve(const double* tols, double length, tag_t* tag);

}  // extern "C"
