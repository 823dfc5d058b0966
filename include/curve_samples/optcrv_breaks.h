#pragma once
// Closure, corners and breaks of a sample: the closure test, the end codes
// it implies, corner counts and searches, single-slot corner tests, the
// demotion of soft breaks that end no straight stretch, and break lists of
// plain code arrays. Tolerance arrays: {distance, angle in degrees, second
// angle where used}. Failures raise 670156 with the texts given.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// 1 when the ends lie within tols[0] (the last point is then moved onto the
// first) and, with check_tangent > 0, their first derivatives are parallel
// within tols[1] degrees (the last then takes the first's); else 0. Samples
// of two slots or fewer are open. "Input pointer is null.", "First
// derivatives pointer is null.".
BRENFOLD_API int OPTCRV_curvsamp_is_periodic(curvsamp_s* sample, int check_tangent, const double* tols);
// 1 when the curve is periodic and [t0, t1] is its whole range.
BRENFOLD_API int OPTCRV_is_full_period(OZ_CURVE_struct_s* curve, double t0, double t1);

// Sets the end codes: corners on an open sample; on a closed one a corner at
// either end makes both corners, two smooth ends become soft breaks (1) or,
// when the tangents differ, corners. Returns the closure (1 closed).
BRENFOLD_API int OPTCRV_curvsamp_end_continuity(const double* tols, curvsamp_s* sample, int* corner_at_closure);
// Number of corners: interior codes 0, plus one at a closing point that is a
// corner; an open sample gets corner end codes.
BRENFOLD_API int OPTCRV_curvsamp_has_corners(curvsamp_s* sample);
// The nearest corners on both sides of a slot (or of a point placed on the
// sample) and the chord lengths to them; ends_used 0, 1 (left end), 2
// (right end) or 12 when no corner bounds that side.
BRENFOLD_API void OPTCRV_curvsamp_adj_corners(curvsamp_s* sample, Vorn::Math::Point3* point, double tol, int* slot,
                                              int* left, double* left_length, int* right, double* right_length,
                                              int* ends_used);
// The next slot towards dir ('l' down, other up) with a code below 2, or the
// end slot.
BRENFOLD_API void OPTCRV_curvsamp_ask_adjacent_break(curvsamp_s* sample, char dir, int slot, int* break_slot,
                                                     int* code);
// Slots of the range the kind selects (i1 > i2: across the closing point).
BRENFOLD_API void OPTCRV_curvsamp_ask_for_breaks_in_range(curvsamp_s* sample, int kind, int i1, int i2, int* count);
// Whether the curve turns at the slot by more than tols[2] degrees, from its
// sided tangents (the chords without a curve), about normal or L x R.
BRENFOLD_API bool OPTCRV_curvsamp_ask_is_slot_a_corner(OZ_CURVE_struct_s* curve, const Vorn::Math::Vector3* normal,
                                                       const double* tols, curvsamp_s* sample, int slot);
// Whether the corner at slot turns no more than a corner neighbour closer
// than near_length, one of the two turning by more than 15 degrees.
BRENFOLD_API bool OPTCRV_curvsamp_is_weaker_double_corner(OZ_CURVE_struct_s* curve, double near_length, double dist,
                                                          int slot, curvsamp_s* sample);
// Soft breaks that are neither end of a straight stretch become regular. A
// negative *count computes the stretches (kept with keep_list). Returns 0,
// or 1 after a caught and reported failure.
BRENFOLD_API int OPTCRV_curvsamp_remove_c1_pts_not_ends_of_strts(const double* tols, tag_t curve_tag,
                                                                 curvsamp_s* sample, int keep_list, int* count,
                                                                 int** straight_slots);

// Break lists of a plain code array of n entries.
BRENFOLD_API int OPTCRV_curvsamp_ask_num_of_interior_breaks(int n, const int* codes, int kind);
BRENFOLD_API void OPTCRV_curvsamp_extract_interior_breaks_3d_pts(int n, const Vorn::Math::Point3* points,
                                                                 const int* codes, int kind, int* count,
                                                                 Vorn::Math::Point3** break_points);
BRENFOLD_API void OPTCRV_curvsamp_ask_break_slots_with_ends(int n, const int* codes, int kind, int* count,
                                                           int** slots);

}  // extern "C"
