#pragma once
// The slot test of the txz analysis: whether the frame of a curve's tangent
// and the z axis is undefined at a slot of its sample.

#include "brenfold_export.h"
#include "numerics/types.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// parallelism: 1 the tangent parallel to z; 2 the osculating plane or the
// tangent; 3 the osculating plane only. tols: distance, angle, singularity
// angle (degrees). The tested parameter is the slot's nudged by 1e-8 to the
// right (side 'r') or the left. At a flat place (curvature of a 0.05 degree
// turn over the sample's box) a component plane, when planar, decides: a
// vertical plane makes the slot singular. Outputs the unit tangent, the
// osculating plane (zero unless tested) and the verdict. Returns 0, or 1
// after a caught and reported failure ("The input
// parallelism_of_tan_and_osc_plane_with_z_axis is not valid.").
BRENFOLD_API int OPTCRV_ask_is_slot_singular_txz(int parallelism, const double* tols, int slot, char side,
                                                 int planarity, const PLN3_s* plane, OZ_CURVE_struct_s* curve,
                                                 curvsamp_s* sample, Vorn::Math::Vector3* tangent,
                                                 PLN3_s* osc_plane, bool* singular);

}  // extern "C"
