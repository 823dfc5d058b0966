#pragma once
// The surface of a 2 x 2 curve mesh rebuilt with tangency to the sheets
// beside its sides.

#include "reckon/bcurve.h"
#include "reckon/surface.h"

struct REBUILD_data_s;

extern "C" {

// The surface through the mesh of two curve families (part units), each
// family of two curves sharing order and knots: first[0] and first[1] become
// the sides v = 0 and v = 1 (u runs along them), second[0] and second[1] the
// sides u = 0 and u = 1; each curve may run either way. The record is read at
// its fixed offsets: at 0 a pointer to four kernel sheet tags (sides v = 0,
// v = 1, u = 0, u = 1; 0 for none), at 48..60 the four continuity orders (0
// position, 1 tangency to that side's sheet, 2 or more curvature too), at 64
// the distance tolerance (part units). A side with a sheet and tangency has
// the pole row next to it turned into the sheet's tangent plane at each
// boundary pole; with curvature the row after it moves along the sheet's
// normal until the surface's normal curvature across the side is the
// sheet's (polynomial nets of degree 2 or more across, the row clear of the
// opposite side's tangent row).
// Returns a new record (ev4350), *status 0, or 1 when some side's sheet
// could not be met within the tolerance (the surface is still returned);
// null with *status 2 for a missing or incompatible curve or a mesh that
// gives no surface. errors is accepted as callers pass it (null).
BSURF_DATA* M_RAIL_rebuild_mesh_bsurf(BCURVE_DATA* const first[2], BCURVE_DATA* const second[2],
                                      const REBUILD_data_s* record, void* errors, int* status);

}  // extern "C"
