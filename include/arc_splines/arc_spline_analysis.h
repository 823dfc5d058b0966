#pragma once
// Analysis helpers on planar samples: gulf sides, span convexity, straight
// tangents, the curvature staircase and back-draft slots.
#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "numerics/arcseg.h"
#include "numerics/types.h"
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
// The tangent at q of the arc from p along t through q (mapped into the
// section by to_section when given, else in xy; back by to_absolute) and
// that arc; 1 when the tangent could be made unit.
BRENFOLD_API int ARC_SPLINE_ask_tangent_at_other_end_of_chord_3d(const double p[3], const double t[3],
                                                                 const double q[3], const double* tols,
                                                                 const MTX4_s* to_section,
                                                                 const MTX4_s* to_absolute, double tangent[3],
                                                                 ARC_SPLINE_1_seg_2d_s* arc);
// The point projected into the plane {origin, normal} and put on the circle
// of the radius about the centre; 1 when it lies within min_dist of the
// centre.
BRENFOLD_API int ARC_SPLINE_move_pt_onto_circle_in_plane(double min_dist, const double plane[6], double radius,
                                                         const double centre[3], const double point[3],
                                                         double result[3]);
// Fits the triad (left, middle, right) and the centre to the osculating
// circle of the curvature at the plane's origin O with the tangent there:
// the triad turned about its middle point onto the tangent, the middle point
// at O, the side points on the circle through O (for curvature 0 on the
// tangent line, 12 t0 from O); an open end (end kind 1 start, 2 end) mirrors
// the inner side point. 0, or 1 after a reported failure.
BRENFOLD_API int ARC_SPLINE__adj_pts_triad_wrt_osc(const double* tols, int closed, int end_kind, double curvature,
                                                   const double plane[6], const double tangent[3], double middle[3],
                                                   double left[3], double right[3], double centre[3]);
// 1 when a span of the slot range (f < e: unrolled over a closed sample)
// other than the one leaving the tangency slot meets the circle of the radius
// tangent there (kind 1 the first derivative, else side information 2;
// orientation 0 from the sign of the curvature there). contact the slots
// where the spans run outside the circle around the meeting, *first_inside
// (when negative on entry) and *last_entering the slots inside.
BRENFOLD_API int ARC_SPLINE_ask_spans_meeting_tangent_circle(curvsamp_s* sample, const int range[2], int tangency,
                                                             int kind, double radius, int orientation,
                                                             int* first_inside, int* last_entering, int contact[2]);
// Records (parameter, x, y, z) of the range's start, the curve's inflections
// in the plane (the rows of the section matrix; the xy plane when it is null)
// at least 0.0254 mm apart and
// the range's end (replacing an inflection nearer than that): a new array
// (SM_free) of *count records.
BRENFOLD_API void ARC_SPLINE_ask_inflection_pts(OZ_CURVE_struct_s* curve, const double range[2], const MTX4_s* plane,
                                                int* count, double** records);
}  // extern "C"
