#pragma once
// Distances between a sample's polygon and other geometry, coincident runs
// of slots, and boxes. A part [i1, i2] with i1 > i2 on a closed sample runs
// across the closing point. Positions are slot plus fraction, except over
// the whole sample, where the polygon's own length fraction is given.
// Failures raise 670156 with the texts given.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// Largest distance of a slot of the part from the part's chord (mode 2 in
// the xy plane), that slot and its foot on the chord. "Invalid input
// indices.", "First index is greater than the second and the sample is not
// closed.", "Invalid input indices for the case across the closing point.".
BRENFOLD_API double OPTCRV_curvsamp_part_chord_dev(curvsamp_s* sample, int i1, int i2, int mode, int* slot,
                                                   Vorn::Math::Point3* foot);

// Nearest place of the part to the point: distance, foot, parameter and
// position.
BRENFOLD_API void OPTCRV_curvsamp_dist_to_pt(const double* tols, const Vorn::Math::Point3* point,
                                             curvsamp_s* sample, int i1, int i2, double* dist,
                                             Vorn::Math::Point3* foot, double* t, double* position);
// Nearest pair of places of two parts.
BRENFOLD_API void OPTCRV_curvsamp_dist_to_another(const double* tols, curvsamp_s* s1, int i1, int j1,
                                                  curvsamp_s* s2, int i2, int j2, double* dist,
                                                  Vorn::Math::Point3* foot1, Vorn::Math::Point3* foot2, double* t1,
                                                  double* t2, double* position1, double* position2);
// Distance from the point to the curve, with the curve's sample deciding
// when the evaluator finds no foot or (mode 1) one farther than limits[1].
BRENFOLD_API double OPTCRV_ask_dist_pt_to_curve_with_sample(OZ_CURVE_struct_s* curve, curvsamp_s* sample,
                                                            const Vorn::Math::Point3* point, int mode,
                                                            const double limits[2], double* t,
                                                            Vorn::Math::Point3* foot);
// The run of slots within tol of their neighbours around slot: its size and
// its first and last slot ((-1, -1) and 0 for a slot outside).
BRENFOLD_API int OPTCRV_curvsamp_ask_coincident_pts_at_pt(int periodic, int slot, double tol, curvsamp_s* sample,
                                                          int range[2]);
// Box of the used points in space and in the xy plane.
BRENFOLD_API void OPTCRV_curvsamp_box_3d(curvsamp_s* sample, double box[6]);
BRENFOLD_API void OPTCRV_curvsamp_box_xy(curvsamp_s* sample, double box[4]);
// 1 / max(d factor, 1) with d the diagonal of the sample's box.
BRENFOLD_API double OPTCRV_ask_flatness_tol_from_sm(curvsamp_s* sample, double factor);

}  // extern "C"
