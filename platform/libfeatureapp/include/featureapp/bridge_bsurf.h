#pragma once
// A B-surface bridging an edge of one rectangular face with an edge of
// another, with tangent or curvature continuity across both.

struct BSURF_DATA;
struct OZ_CURVE_struct_s;

extern "C" {
enum {
  BRIDGE_BSURF_no_surface = 1,     // a primary B-surface missing
  BRIDGE_BSURF_bad_side = 2,       // a boundary index not 1 to 4 or a sense not +1 or -1
  BRIDGE_BSURF_bad_type = 3,       // a type not 1 to 4
  BRIDGE_BSURF_edges_meet = 4,     // the two edges come within the distance tolerance
  BRIDGE_BSURF_fit_failed = 5,     // the rows of poles could not be fitted
  BRIDGE_BSURF_no_side_data = 6,   // type 3 without side curve, type 4 without side surface
  BRIDGE_BSURF_bad_tolerance = 7,  // a distance tolerance not positive
};

// Bridges boundary index[k] (1 u min, 2 u max, 3 v min, 4 v max) of
// primary[k], each run in the direction sense[k] of its parameter, all in
// part units. The result's u runs along the first edge in its direction on
// [0, 1], its v from the first edge (v = 0) to the second (v = 1); each v
// curve leaves a face along the face's outward cross direction with a
// magnitude of the gap between the edges at that station. Type 1 (and 3, 4)
// is tangent continuous (cubic in v), type 2 curvature continuous (quintic
// in v, the cross curves' curvature carried over). Types 3 and 4 need at
// least one side curve (type 3) or side surface (type 4, its boundary
// side_index[k], 1 to 4, as above): each side shapes the cross curve at the
// end of the edges it meets, whose two legs (their directions kept) take
// the lengths that follow the side nearest; the stations between blend the
// two ends' lengths. 0 with *surface new data (ev4350), or one of the codes
// above with *surface null (no_side_data also for a side that cannot be
// read).
int bridge_bsurf(int type, BSURF_DATA* const primary[2], const int index[2], const int sense[2],
                 BSURF_DATA* const side[2], const int side_index[2], OZ_CURVE_struct_s* const side_curves[2],
                 const double tolerances[2], BSURF_DATA** surface);
}
