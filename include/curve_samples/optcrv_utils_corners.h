#pragma once
// Corners of a sample: whether a slot really is a corner, the corners of a
// slot range and of a curve on a sheet, corners of a given kind, and the
// reset of unconfirmed corner codes. Corner lists are two caller-owned
// arrays (SM_free) of slots and convexity flags (1 convex, 0 not, -1
// undecided or an open sample's end); null when empty.
//
// Tolerance vectors here: [0] distance, [1] angle in degrees (periodicity,
// hull, sheet bisector), [2] corner angle in degrees, [3] angle in degrees
// of the test whether a corner turns about an axis perpendicular to z.
#include "brenfold_export.h"
#include "foundry/types.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"
extern "C" {
// 1 when the turn from left to right at the slot exceeds the angle (about
// the normal, null for z), confirmed by the chords to the neighbours with
// check_chords. Raises 670156 "Discrete curve is missing.".
BRENFOLD_API int OPTCRV_ask_is_it_really_a_corner(const Vorn::Math::Vector3* left, const Vorn::Math::Vector3* right,
                                                  const Vorn::Math::Vector3* normal, int mode, double angle_tol,
                                                  int slot, curvsamp_s* sample, int check_chords, double* angle,
                                                  double* chord_angle, int* convexity, int* chord_undecided);
// Corners among the slots start .. end (mode 0 about z, 1 about the
// osculating plane; plus 10 to skip slots coded 1 or more). Raises 670156
// "The curve descretization is missing.", "The curve geometry is missing.".
BRENFOLD_API void OPTCRV_ask_corners_on_curve(OZ_CURVE_struct_s* curve, curvsamp_s* sample, int mode, int start,
                                              int end, double angle_tol, int* n, int** slots, int** convexity);
// The corners of a kind (0 not convex, 1 convex, 2 extreme, 3 not extreme,
// 4 turning about an axis perpendicular to z, 5 not, 25, 50, 251, 1251
// combined) from the caller's list or one computed here. Returns 0, or 1
// after a reported failure (670156 "Unrecognizable setting of the input
// what_corners_to_extract." among them).
BRENFOLD_API int OPTCRV_ask_corners_of_curve_of_specified_type(int what_corners_to_extract, OZ_CURVE_struct_s* curve,
                                                               curvsamp_s* sample, int mode, const double* tols,
                                                               int* n, int** slots, int** convexity, int* n_selected,
                                                               int** selected);
// All corners of a curve on a sheet (0: none) and those not convex.
// Returns 0, or 1 after a reported failure. With a sheet raises 670156
// "curve is missing.", "curve geometry is missing.", "curve descretization
// is missing.".
BRENFOLD_API int OPTCRV_ask_corners_of_curve_on_sheet(int sheet, tag_t curve_tag, OZ_CURVE_struct_s* curve,
                                                      curvsamp_s* sample, const double* tols, int* n_all, int** all,
                                                      int* n_concave, int** concave);
// Slots coded as corners that are no confirmed corner get new_code (with
// also_type0 the confirmed ones that are not convex too). Returns 0, or 1
// after a reported failure ("tc is missing.", "discrete_tc is not available
// as expected.").
BRENFOLD_API int OPTCRV_reset_corners_of_curve_on_sheet(int also_type0, int new_code, const double* tols,
                                                        tag_t curve_tag, int sheet, curvsamp_s* sample);
}  // extern "C"
