#pragma once
// Gulfs of a planar shape sample (slot pairs under its convex hull) split
// into pieces for convex arc chains. The sample carries first derivatives
// and both side arrays of the shape data. Pieces are three ints (start
// slot, end slot, kind): kind 0 left to the general treatment, 1 covered by
// one convex arc chain, 2 the whole gulf when no chain could be placed.
// parms: [0] minimum arc radius, [2] factor of the piece length test.

#include "arc_splines/arc_spline_data.h"
#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"

extern "C" {

// Side of gulf i against its chord, the second side vector at its lower
// slot, the first derivative at its upper one; on an open sample the other
// gulf met at slot 0 (pair with 0 first) or at the last slot (pair with the
// last slot second) when the curvature there disagrees with the side.
BRENFOLD_API void ARC_SPLINE_ask_gulf_end_data(curvsamp_s* sample, int n_gulfs, const int* gulfs, int i,
                                               int convention, const double* tols, double start_vector[3],
                                               double end_tangent[3], char* mark, int start_pair[2],
                                               int last_pair[2], int* side);
// The stretch of gulf i that one convex arc chain covers from slot start
// (direction 1 forward, else backward): *no_chain 1 when no slot passes the
// tangent-circle test, *circle that test's first answer, covered the slots
// of the chain.
BRENFOLD_API void ARC_SPLINE_ask_convex_chain_from_slot_in_gulf(curvsamp_s* sample, int n_gulfs, const int* gulfs,
                                                                int i, int start, int direction, const double* tols,
                                                                const double* parms, int* no_chain, int* circle,
                                                                ARC_SPLINE_seg_chain_2d_s** chain, int covered[2],
                                                                int* fit_status);
// The pieces of gulf i (a new array of 3 * *count ints, SM_free); a gulf
// where no chain could be placed is the single piece of kind 2 with
// *no_piece 1.
BRENFOLD_API void ARC_SPLINE_split_gulf_into_convex_pieces(OZ_CURVE_struct_s* curve, curvsamp_s* sample,
                                                           int n_gulfs, const int* gulfs, int i, const double* tols,
                                                           const double* parms, int* no_piece, int* count,
                                                           int** pieces);

}  // extern "C"
