#pragma once
// Service of the curve-tracing subsystem the toolkit calls: the steepness
// of a sampled trajectory at a slot for its analysis in the xz sense.

#include "brenfold_export.h"
#include "numerics/types.h"
#include "optcrv_types.h"

extern "C" {

// Tangent of the curve at the slot on side ('l' left of the slot's
// parameter, any other right; from the curve's derivative when a curve is
// given, else the sample's d1, else the chord to that neighbour), unit, in
// *vector. *singular is set when it is parallel to the z axis within
// tols[1] degrees: the trajectory stands steep there and its projection
// into the xy plane has no direction. *plane (may be null) passes through
// the slot's point and holds the tangent and z: normal unit(tangent x z),
// zero at a singular slot. mode, unused and unused_ptr are accepted and not
// read. Returns 0, or 1 for a null sample, a slot outside it or a vanishing
// tangent.
BRENFOLD_API int OPTCRV_ask_is_slot_singular_txz(int mode, const double* tols, int slot, char side, int unused,
                                                 void* unused_ptr, OZ_CURVE_struct_s* curve, curvsamp_s* sample,
                                                 Vorn::Math::Vector3* vector, PLN3_s* plane, bool* singular);

}  // extern "C"
