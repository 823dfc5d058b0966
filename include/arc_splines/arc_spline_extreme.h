#pragma once
// The convex hull and gulfs of a sample kept together, and whether a part of
// the sample lies on the hull or sinks into a gulf.
#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"
extern "C" {
typedef struct ARC_SPLINE_hull_and_gulf_data_of_curve_s {
  int n_hull;      // hull vertices
  int* hull;       // their slots (SM_alloc)
  int n_gulfs;     // -1 while not computed
  int* gulfs;      // (start, end) slot pairs (SM_alloc)
} ARC_SPLINE_hull_and_gulf_data_of_curve_s;

// 0, null, -1, null.
BRENFOLD_API void ARC_SPLINE_init_hull_and_gulf_data(ARC_SPLINE_hull_and_gulf_data_of_curve_s* data);
// Frees both arrays, counts back to 0 and -1; a null record is ignored.
BRENFOLD_API void ARC_SPLINE_free_content_of_hull_and_gulf_data(ARC_SPLINE_hull_and_gulf_data_of_curve_s* data);
// Whether the part between slots i1 and i2 lies on the hull (*extreme 1) or
// in a gulf (*extreme 0), with the gulfs found (*n_found, gulf1, gulf2; -1
// for none); -1 when a closed sample's gulfs were never computed. A part of
// an open sample is a gulf when its ends (adjacent slots) or its middle slot
// lie in the same two gulfs (the inner not flat); on a closed sample when
// its middle slot lies in a gulf that is not flat. tols {distance, angle} of
// the flatness test. Raises 670156 "The curve discretization is missing.",
// "The curve discretization does not start from zero(0).", "The input
// structure hull_and_gulf_data is missinig.", "The input limit indices are
// invalid.", "The curve is not closed and there are no gulfs.".
BRENFOLD_API void ARC_SPLINE_ask_is_part_extreme(curvsamp_s* sample, int periodic,
                                                 const ARC_SPLINE_hull_and_gulf_data_of_curve_s* data, int i1,
                                                 int i2, const double tols[2], int* n_found, int* gulf1, int* gulf2,
                                                 int* extreme);
// Deep copy of from's arrays into to (to's own arrays are not freed); nothing
// when either is null.
BRENFOLD_API void ARC_SPLINE_copy_hull_and_gulf_data(const ARC_SPLINE_hull_and_gulf_data_of_curve_s* from,
                                                     ARC_SPLINE_hull_and_gulf_data_of_curve_s* to);
// Gulfs i and j ((start, end) slot pairs): 0 disjoint, 1 overlapping (a
// shared end included), 2 j inside i (equal included), 3 i inside j; 0 when
// n_gulfs is not positive. A reversed pair crosses the seam of a periodic
// sample and is ordered in an open one. Raises 670156 "The discretized
// closed tangency curve is missing.", "The gulfs of the curve are not set.",
// "The i_gulf is not from the input discrete curve.", "The j_gulf is not
// from the input discrete curve.".
BRENFOLD_API int ARC_SPLINE_ask_relation_of_gulfs(curvsamp_s* sample, int n_gulfs, const int* gulfs, int i, int j);
// Turns the first derivative at each non-corner gulf end (interior ends only
// unless closed) onto the gulf chord, keeping its length and sense.
BRENFOLD_API void ARC_SPLINE_fix_tangents_at_gulf_ends(int closed, const ARC_SPLINE_hull_and_gulf_data_of_curve_s* data,
                                                       curvsamp_s* sample);
// With flag 1 on an open sample, a range other than (first, last) or
// (last, first) becomes (first, last) and *changed 1.
BRENFOLD_API void ARC_SPLINE_widen_part_to_open_sample(curvsamp_s* sample, const double* tols, int flag,
                                                       int range[2], int* changed);
// Closest curve points of p1 and p2, their parameters and slots (the slot
// starting the span when off the slots; -2 until located) with on-slot flags.
BRENFOLD_API void ARC_SPLINE_curvsamp_ask_location_of_pts(OZ_CURVE_struct_s* curve, curvsamp_s* sample,
                                                          const double* tols, const double p1[3], const double p2[3],
                                                          double foot1[3], double foot2[3], double* t1, double* t2,
                                                          int* slot1, int* slot2, int* on1, int* on2);
// Straight parts of a kernel edge on the sample, as point pairs (room for 30
// pairs in points, start then end, in the edge's sense unless forward is 0).
// A straight edge is one part with *whole_edge 1; edges up to 1 mm give none.
// face_mode 1 requires one of the edge's faces to keep a constant normal
// along it, -1 skips that test, others give none. *whole_edge 1 when one
// part spans the edge's slots, 0 otherwise, -1 when not searched. Failures
// of the edge queries raise 670156; later ones are reported and give none.
BRENFOLD_API void ARC_SPLINE_ask_straight_parts_of_edge_from_its_extreme(tag_t ignored, OZ_CURVE_struct_s* curve,
                                                                          curvsamp_s* sample, int edge, int face_mode,
                                                                          int forward, const double* tols, int* count,
                                                                          double* points, int* whole_edge,
                                                                          double* edge_length);
// The hull of the sample in xy as a new closed sample (hull slots in slot
// order, chord-length parameters, reduced), *convex 1 when it has no gulf,
// *ccw whether the sample runs counter-clockwise. With refine, the gulf ends
// are placed on the curve entity (required: "The input curve_tag is
// NULL_TAG.") with a chord point between them and the sample's corners are
// kept. Returns 0, or 1 after a reported failure (*hull_polygon null).
BRENFOLD_API int ARC_SPLINE_find_convex_hull_polygon_xy_2(int refine, const double* tols, tag_t curve_tag,
                                                          curvsamp_s* sample, int* convex, int* ccw,
                                                          curvsamp_s** hull_polygon);
}  // extern "C"
