#pragma once
// Services of the arc-spline subsystem that the discrete curve toolkit
// calls: distances to lines, integer lookups, gulfs containing a slot,
// straight stretches between breaks, circles and arcs through three points,
// local coordinate systems and maps into a plane. Points are part units;
// matrices are 4x4 row-vector motions (MTX4_s: axes as rows, the origin in
// the translation row).

#include "arc_splines/arc_spline_data.h"
#include "brenfold_export.h"
#include "numerics/types.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// Distance from point to the line through line_point along the unit
// direction; foot and its signed parameter (a foot within tol of the line
// point is the line point, parameter 0).
BRENFOLD_API double ARC_SPLINE_ask_dist_pt_to_line_3d(const double point[3], const double line_point[3],
                                                      const double direction[3], double tol, double foot[3],
                                                      double* parameter);

// 1 and the first position of key among the first count entries, else 0 and
// -1 (also for a null array).
BRENFOLD_API int ARC_SPLINE_ask_is_integer_in_array(int count, const int* array, int key, int* position);

// How many of the gulfs ((start, end) slot pairs) contain the slot (the scan
// stops at two), their indices in found (-1 for none), *end_count how often
// the slot is an end of a gulf found, *nested 1 when one of two found holds
// the other (found[0] then the outer). A gulf with start > end on a periodic
// sample runs across the closing point; on an open one its pair is ordered
// first. Raises 670156 "The discretized closed tangency curve is missing."
// (null sample), "The gulfs of the closed curve are not set." (null gulfs,
// positive count), "A gulf is not from the input discrete curve." (an index
// outside 0 .. last).
BRENFOLD_API int ARC_SPLINE_ask_gulfs_of_slot(curvsamp_s* sample, int n_gulfs, const int* gulfs, int slot,
                                              int found[2], int* nested, int* end_count);

// Straight stretches between consecutive breaks (codes below 2) of the
// sample, walked from the first break to the right until a smooth end: the
// span of the curve between their parameters is flat (span test with 5
// samples) or they are adjacent corner slots. tols = {distance, angle, a
// further distance}. *pairs is a new array of *count (start slot, end slot)
// pairs (SM_free; null when none), *longest the chord length along the
// sample of the longest (the later of equal ones) and *index its position.
// *failed 1 when a failure was caught and reported.
BRENFOLD_API void ARC_SPLINE_ask_straights_from_breaks(const double tols[3], OZ_CURVE_struct_s* curve,
                                                       curvsamp_s* sample, int* count, int** pairs, double* longest,
                                                       int* index, int* failed);

// The arc through the middle point p2 tangent there to a chord: at_second
// set, the chord p2 p3, the arc running through p1; else the chord p1 p2,
// the arc running through p3. The plane is that of the circle through the
// three points (tolerances {0.001 tols[0], tols[1]}), whose status is handed
// on; the arc data is then the full tangent circle, *status 1 when it has no
// radius above tols[0]. to_section is the inverse of to_absolute. Raises
// 670156 when the tangent circle construction fails.
BRENFOLD_API void ARC_SPLINE_cre_arc_thru_3_pts_tangent_at_end(const double p1[3], const double p2[3],
                                                              const double p3[3], int at_second, const double tols[2],
                                                              MTX4_s* to_absolute, MTX4_s* to_section,
                                                              EVC_arc_data_s* arc, int* status);

// The circle through three points. *status: the collinearity test's answer
// when positive (by the tolerance pair {distance, angle in degrees}), 1 when
// the unit chords at the middle point (the one opposite the longest chord)
// are parallel or the plane circle is not made, else 0. to_absolute is the
// section system at the middle point with z the normal about which p1, p2,
// p3 run counter-clockwise; the arc data is the full circle.
BRENFOLD_API void ARC_SPLINE_cre_circle_thru_3_points_3d(const double p1[3], const double p2[3], const double p3[3],
                                                         const double tols[2], MTX4_s* to_absolute,
                                                         EVC_arc_data_s* arc, int* status);

// The section systems and their maps are in arc_spline_data.h.

// The approximate osculating planes are in arc_spline_osc.h.

}  // extern "C"
