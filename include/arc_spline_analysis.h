#pragma once
// Analysis helpers on planar samples: gulf sides, span convexity, straight
// tangents, the curvature staircase and back-draft slots.
#include "brenfold_export.h"
#include "optcrv_types.h"
#include "reckon/curve.h"
extern "C" {
// Side of the gulf (slot pair) against its chord: +1, -1 or 0 (flat or on
// the chord); negated under convention 1 (taken modulo 2). Raises 670156
// "The discretized closed tangency curve is missing.", "The requested gulf
// is not from the input discrete curve.".
BRENFOLD_API int ARC_SPLINE_ask_side_of_gulf(curvsamp_s* sample, int convention, const int gulf[2],
                                             const double* tols);
// Keeps the gulfs of the wanted side in their order, compacted in place;
// without gulfs they are computed (a new array in *gulfs, SM_free).
BRENFOLD_API void ARC_SPLINE_filter_gulfs_by_side(curvsamp_s* sample, int side, int convention, const double* tols,
                                                  int* n_gulfs, int** gulfs);
// Convexity of the xy span from p0 (tangent d0) to p1 (d1): +1 or -1 one
// turn, 0 straight (or a turn within tols[1] degrees), -2 mixed. *angle the
// turn in (-180, 180]; *near_end 1 (2) when the tangents meet within tols[0]
// of the start (end).
BRENFOLD_API int ARC_SPLINE_ask_span_convexity_2d(const double p0[2], const double d0[2], const double p1[2],
                                                  const double d1[2], const double tols[2], double* angle,
                                                  int* near_end);
// The same on the points and first derivatives of two slots.
BRENFOLD_API int ARC_SPLINE_ask_span_convexity_of_slots(curvsamp_s* sample, int a, int b, const double tols[2],
                                                        double* angle, int* near_end);
// First derivatives at i and j become the unit chord between them, when
// always is set or both slots are interior. Raises 670156 "The input
// discretization is missing.", "The input limit indices are invalid.".
BRENFOLD_API void ARC_SPLINE_straighten_tangents_of_span(int i, int j, int always, curvsamp_s* sample);
// Slots cutting the range where the mean curvature (side information 1) has
// changed by a step of 1 / min_radius; curvatures differ when their radii
// differ by more than radius_tol. *stairs a new array (SM_free) of *count
// slots, consecutive ones delimiting the stairs.
BRENFOLD_API void ARC_SPLINE_fit_staircase_to_curvature(curvsamp_s* sample, const int range[2], double min_radius,
                                                        double radius_tol, int* count, int** stairs);
// Removes the slots whose vector (kind 0 the chord from the last kept slot,
// 1 the first derivative, 2 side information 2) points back against the
// draft: its xy inclination outside [-(90 - draft), 90 - draft] degrees, or
// a chord shorter than min_dist. *failed 1 after a reported failure.
BRENFOLD_API void ARC_SPLINE__curvsamp_remove_back_draft_slots(int kind, double min_dist, double draft,
                                                              curvsamp_s* sample, int* failed);
// Whether the maximal convex arc between slots a and b (their xy first
// derivatives; with k >= 0 end 1 takes the chord a..k for the start tangent,
// end 0 the chord k..b for the end tangent) has at least min_radius; its
// radius in *radius. False for k equal to a or b. Raises 670156 "The
// discrete curve is missing.", "The limit indices of the part are invalid.".
BRENFOLD_API bool ARC_SPLINE_ask_is_chord_arc_radius_enough(const double* tols, double min_radius,
                                                            curvsamp_s* sample, int a, int b, int k, int end,
                                                            double* radius);
// Moves the split slot of part a..b to the slot nearby (towards a when a
// flag is 1, else towards b when a flag is 0) whose chord arc has the
// largest radius; unchanged when none qualifies. *best that radius.
BRENFOLD_API void ARC_SPLINE_refine_split_slot(const double* tols, double min_radius, curvsamp_s* sample, int a, int b,
                                               int flag1, int flag2, int* split, double* best);
// n curve points (n > 1) at equal parameter steps from start to end (the
// curve's range when they coincide), each at least spacing from the one
// kept before; the end point replaces a nearer last one. *count kept.
BRENFOLD_API void ARC_SPLINE_ask_pts_at_equal_parm_steps(OZ_CURVE_struct_s* curve, double start, double end, int n,
                                                         double spacing, int* count, double* points);
}  // extern "C"
