#pragma once
// Corners and points of a curve sample in the txz analysis: a corner slot
// moved off a vertical tangent, and the first slot where the curve is not
// singular.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "numerics/types.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// A corner slot (break code 0) of a curve in a vertical plane moves to the
// neighbour on the side whose tangent is not vertical (or the side a
// singular corner names). unused_1, unused_plane and unused_2 are accepted
// and not read. Returns 0, or 1 after a caught failure (slot unchanged).
BRENFOLD_API int OPTCRV_adjust_slot_if_singular_corner(double angle_tol, int unused_1, const PLN3_s* unused_plane,
                                                       int unused_2, bool vertical_plane, OZ_CURVE_struct_s* curve,
                                                       curvsamp_s* sample, int* slot, int* changed);
// The first slot of [first, last] where the curve is not singular; with a
// vertical plane and a side request (1 (t x z).n > 0, 0 below, 2 or more to
// the end of the range) the scan goes on until the side is met. Without any
// such slot: the first slot with the unit chord of the range, found false.
// tols: distance, angle, singularity angle (degrees). Returns 0, or 1 for a
// missing curve or sample or after a caught failure.
BRENFOLD_API int OPTCRV_ask_non_singular_pt_on_curve(int txz_kind, const double* tols, int mode, const PLN3_s* plane,
                                                     int side_request, OZ_CURVE_struct_s* curve, curvsamp_s* sample,
                                                     int first, int last, bool* found, bool* side_met, int* slot,
                                                     double* parameter, Vorn::Math::Point3* point,
                                                     Vorn::Math::Vector3* tangent);

}  // extern "C"
