#pragma once
// Offsets of planar curve chains and axial offsets of curves.

#include "vxengine/vx_types.h"

extern "C" {

// Corner treatment of a planar chain offset.
enum VX_CURVE_offset_join_e {
  VX_CURVE_offset_join_intersection_c = 0,  // neighbours extended or cut to meet
  VX_CURVE_offset_join_arc_c = 1,           // a circular arc about each convex corner
};

typedef struct VX_CURVE_offset_planar_o_s {
  int join;       // VX_CURVE_offset_join_e
  logical open;   // the chain is open: its offset stays open at both ends
  double tolerance;  // chaining tolerance of consecutive curves (1e-6 when not positive)
} VX_CURVE_offset_planar_o_s;

// Offset of a chain of curves lying in the plane of the normal, each over
// its interval (the curve's own interval when intervals is null). The
// curves are given in chain order, each running along the chain; a closed
// chain ends where it starts. A positive distance offsets towards normal x
// tangent, a negative one the other way. *offsets gets new free B-curves
// running along the chain, in chain order: for each curve the pieces made
// from it, each followed by the corner piece made at its end (arc join).
// *sources gets two ints per offset: (i, -1) for a piece of curve i, (i, j)
// for the corner piece between curves i and j. Both arrays are the caller's
// (VX_MEMORY_free), as are the curves. Codes: 0; VX_ERROR_bad_value (no
// curves, a zero distance, curves that do not chain, a zero normal);
// VX_ERROR_not_an_entity, VX_ERROR_wrong_class; VX_ERROR_general_failure
// when no offset exists (an inward offset past the chain's middle).
int VX_CURVE_offset_planar(int n_curves, const int* curves, const VX_INTERVAL_s* intervals, const double normal[3],
                           double distance, const VX_CURVE_offset_planar_o_s* options, int* n_offsets,
                           int** offsets, int** sources);

// A new free B-curve offset from the curve over the interval by the
// distance in the direction tangent x axis, approximated within 1e-7.
// Codes: 0; VX_ERROR_bad_value (the tangent parallel to the axis somewhere,
// a zero axis or interval); VX_ERROR_not_an_entity, VX_ERROR_wrong_class;
// VX_ERROR_general_failure when the approximation fails.
int VX_CURVE_offset_axial(int curve, VX_INTERVAL_s interval, const double axis[3], double distance, int* offset);

}  // extern "C"
