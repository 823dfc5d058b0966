#pragma once
// Small queries the toolkit's algorithms share: closed curves, points in
// arrays, symmetric points on circles and the clearing of breaks where a
// trajectory stands steep; and the temporary display helpers behind debug
// switches.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// The curve's ends lie within tols[0] of each other, neither lies within
// tols[0] of its middle point (a tiny curve is not closed), and with
// tangent_check 1 its end derivatives are parallel within tols[1] degrees
// and point the same way. Any tangent_check other than 0 and 1 answers
// false.
BRENFOLD_API bool OPTCRV_curve_is_closed(OZ_CURVE_struct_s* curve, const double* tols, int tangent_check);

// The first array point strictly nearer than tol to point, and its index
// (-1 when none, also for null input or count < 1).
BRENFOLD_API bool OPTCRV_ask_is_pt_in_array(int count, const Vorn::Math::Point3* points,
                                            const Vorn::Math::Point3* point, double tol, int* index);

// Moves p1 and p2 onto the circle of radius 1 / curvature about the centre
// (both onto the centre when the radius is below tol) and gives the mirror
// image of p2 in the line from the centre through p1; for curvature 0 the
// mirror of p2 in p1. normal is not read.
BRENFOLD_API void OPTCRV_ask_symmetric_pt_on_circle_wrt_pt(const double centre[3], const double normal[3],
                                                           double curvature, double p1[3], double p2[3], double tol,
                                                           double symmetric[3]);

// Clears the breaks (codes at most max_code) at slots where the trajectory
// stands steep (OPTCRV_ask_is_slot_singular_txz with side 'r' at slot 0 and
// 'l' elsewhere): a code 0 or below becomes new_code, 1 becomes 2. The
// slots changed and their former codes come back in new arrays (SM_free;
// null for none). Returns 0, or 1 after a caught and reported failure
// (670156 "invalid inputd." for a null curve; outputs 0 and null).
BRENFOLD_API int OPTCRV_reset_steep_breaks_of_curve(int max_code, int new_code, int mode, OZ_CURVE_struct_s* curve,
                                                    curvsamp_s* sample, const double* tols, int* count, int** slots,
                                                    int** old_codes);

// Temporary display, for debugging only: a vector from a point, a marker
// (kind 0), the z vector from a point (kind 1) or a point entity (kind 2),
// the side vectors of every slot scaled, the same mapped by a 4 x 4 motion
// (transposed first for transpose 'l'), and a curve with the z vector at its
// start. "The side info requested are not available." (670156) for a sample
// without the side vectors asked for.
BRENFOLD_API void OPTCRV_display_3d_vec(const double point[3], const double vector[3], int colour);
BRENFOLD_API void OPTCRV_display_3d_pt(const double point[3], int kind, int colour);
BRENFOLD_API void OPTCRV_curvsamp_display_side_info_1(curvsamp_s* sample, double scale, int colour);
BRENFOLD_API void OPTCRV_curvsamp_display_side_info_2(curvsamp_s* sample, double scale, int colour);
BRENFOLD_API void OPTCRV_curvsamp_display_side_info_2_x(curvsamp_s* sample, const double* matrix, char transpose,
                                                        double scale, int colour);
BRENFOLD_API void OPTCRV_display_curve(tag_t curve, int colour);

}  // extern "C"
