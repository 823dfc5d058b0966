#pragma once
// Self-intersection loops cut out of a planar curve.

#include "brenfold_export.h"
#include "foundry/types.h"

extern "C" {

// The curve with the loops of its control polygon (in the curve's plane)
// cut out and the pieces joined into a new curve entity running the way
// the input does, repeated until no loop is left. A crossing counts when
// the curve's two points there are within the squared distance tol.
// *status: -1 the curve is not planar; 0 no loop removed (*cleaned 0); 1
// loops removed, *cleaned the new curve; 2 loops removed but a later pass
// failed to join, *cleaned the curve of the last good pass. The input stays
// as it was; the pieces made on the way are deleted.
BRENFOLD_API void bc_remove_loops(tag_t curve, tag_t* cleaned, double tol, int* status);
// The same with the finder's mode: 1 exact range tests, above 4 a slack of
// 1e-10.
BRENFOLD_API void bc_remove_loops_2(int mode, tag_t curve, tag_t* cleaned, double tol, int* status);
// The older passes: the system's squared length tolerance, the pieces
// joined by the general join, no direction check.
BRENFOLD_API void bc_remove_loops_old(tag_t curve, tag_t* cleaned, int* status);
// A loop-removal result as a curve entity: the joined pieces come back as a
// free kernel curve, which becomes a new curve entity (the kernel curve is
// freed); an entity is answered as it is. 0 when no entity could be made.
BRENFOLD_API tag_t bc_remove_loops_as_entity(tag_t cleaned);
// The legacy construction's passes: as the older ones, with the plane's x
// axis a perpendicular of its normal, the first crossing of two legs of the
// polygon (OFFCRV_v13_leg_crossing), and the halves intersected only when
// neither crosses itself.
BRENFOLD_API void OFFCRV_v13_remove_loops(tag_t curve, tag_t* cleaned, int* status);
// 1 with their midpoint when the legs P0-P1 and Q0-Q1 (boxes overlapping
// in x and y, not parallel) have closest points within both legs and the
// squared length tolerance; else 0.
BRENFOLD_API int OFFCRV_v13_leg_crossing(const double p0[3], const double p1[3], const double q0[3],
                                         const double q1[3], double point[3]);

}  // extern "C"
