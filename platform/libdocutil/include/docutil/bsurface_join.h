#pragma once
// Two B-surfaces joined into one along a boundary they share.

#include "reckon/surface.h"

extern "C" {

// Statuses of join_bsurf.
enum {
  JOIN_BSURF_ok = 0,
  JOIN_BSURF_no_common_boundary = 2,  // no boundary of one ends where a boundary of the other does
  JOIN_BSURF_boundary_apart = 3,      // the nearest boundaries part by more than the distance tolerance
  JOIN_BSURF_tangent_break = 4,       // the normals across the boundary differ by more than the angle tolerance
  JOIN_BSURF_not_made = 6,            // the degrees could not be raised, or no surface could be made
};

// New B-surface data (ev4350) of a and b joined along their common
// boundary: the boundaries of the two whose ends meet and which follow each
// other within the distance tolerance (part units). The joined surface
// keeps the normal of a; b is turned to continue
// a across the boundary. Knot-compatible boundaries join exactly (degrees
// raised to the higher, knots merged, the joint knot removed where the
// surfaces meet smoothly); others are fitted through both within the
// distance tolerance. The angle tolerance is in degrees. Null with *status
// one of the JOIN_BSURF_ codes; null data is JOIN_BSURF_no_common_boundary.
BSURF_DATA* join_bsurf(const BSURF_DATA* a, const BSURF_DATA* b, double distance_tolerance, double angle_tolerance,
                       int* status);

}  // extern "C"

// Test support, as the kernel's fault injection: the k-th join from now
// (k >= 1) that makes a surface answers the fault instead; k = 0 cancels.
enum {
  JOIN_BSURFT_none = 0,
  JOIN_BSURFT_no_surface = 1,  // null with status JOIN_BSURF_ok
  JOIN_BSURFT_reversed = 2,    // the joined surface with its normal turned
};
extern "C" void JOIN_BSURFT_fault(int k, int fault);
