#pragma once
// Planar shape of samples in the xy plane, about +z: the turning angle at a
// slot, the side of a chord a part lies on, convexity, turning over ranges
// and its sign changes, the slot a turning angle is reached at, orientation,
// and the walk to the next break of a kind. Angles in degrees. Failures
// raise 670156 with the texts given.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// Signed turning angle at slot in (-180, 180]: what 0 from the chords, 1
// from the tangents d1, 2 from the side vectors side_info_2; closed as the
// closure test answered. 0 at the start of an open sample (and its end for
// chords). "The curve tangent vectors are not available.", "The curve side
// info 1 vectors are not available.", "Unrecognized vector request.".
BRENFOLD_API double OPTCRV_curvsamp_1_turn_angle_xy(int what, int slot, curvsamp_s* sample, int closed);
// Side of the slots strictly between i1 and i2 (across the seam for i1 >=
// i2) against the xy chord: 0 on it, 1 or -1 one side, 2 both (and a closed
// sample's whole range); the farthest slot and its distance.
BRENFOLD_API void OPTCRV_curvsamp_what_side_of_chord(int i1, int i2, curvsamp_s* sample, const double* tols, int* side,
                                                     double* max_dist, int* slot);
// Convexity of the range: 2 convex, 1 convex but for wiggles within tols[0],
// 0 not; sign 1, -1, 0 none, -2 both; the sum of the turning angles.
BRENFOLD_API void OPTCRV_curvsamp_is_approx_convex(int i1, int i2, curvsamp_s* sample, const double* tols,
                                                   double* turn_sum, int* convex, int* sign);

// Sums of the turning angles over start .. stop (across the seam of a closed
// sample for stop < start): all, the positive ones, and the changes of sign
// of those above criteria[1]. "start_index > stop_index, and the sample is
// not from a closed curve.".
BRENFOLD_API void OPTCRV_curvsamp_turn_angle_xy(int type, int start, int stop, curvsamp_s* sample,
                                                const double* criteria, double* total, double* positive,
                                                int* sign_changes);
// The slots after start + 1 where the sign of the turning changes, with
// their angles; null arrays are allocated (SM_free). Returns 0, or 1 after a
// caught failure (count 0).
BRENFOLD_API int OPTCRV_curvsamp_turn_angle_sign_changes_xy(int type, int start, int stop, curvsamp_s* sample,
                                                            const double* criteria, int* count, int** slots,
                                                            double** angles);
// The slot at which the turning summed from start reaches angle, or stops
// at a corner when asked; -1 when neither happens.
BRENFOLD_API void OPTCRV_curvsamp_advance_by_cta(int stop_at_corner, int type, int start, double angle,
                                                 curvsamp_s* sample, const double* criteria, int* slot);
// Whether the closed xy polygon of the sample (reduced first unless as_is)
// runs counter-clockwise. "Invalid input.".
BRENFOLD_API bool OPTCRV_curvsamp_ask_is_ccw_xy(curvsamp_s* sample, int as_is, int* periodic);
// Walks up to steps slots to side 'l' or 'r' and stops at a break of kind
// (0 a tested corner, 1 soft, 10 either). "The curve descretization is
// missing.", "The input index value is not within acceptable range.".
BRENFOLD_API void OPTCRV_curvsamp_walk_to_break(curvsamp_s* sample, int periodic, OZ_CURVE_struct_s* curve,
                                                const double* corner_tols, char side, int kind, int start, int steps,
                                                int* slot, int* walked);

}  // extern "C"
