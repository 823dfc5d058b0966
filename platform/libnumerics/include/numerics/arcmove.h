#pragma once
// Rigid moves of points in the plane of an arc spline, points on planes and
// circles, and tangent constructions of single arcs.

#include "numerics/arcseg.h"
#include "numerics/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The rotation (applied to column vectors) taking the frame of the pair
// (a1, a2) onto the frame of (b1, b2): a1 goes along b1 and the plane of
// a1, a2 onto that of b1, b2 with a2's side kept. Returns 0, or 1 (identity
// written) when a pair is degenerate: a zero vector or parallel vectors.
int ARC_SPLINE_cre_mtx3_from_2_vecs_to_2_vecs(const double a1[3], const double a2[3], const double b1[3],
                                              const double b2[3], MTX3_s* rotation);
// The row-vector motion (MTX4_s layout) translating from onto to.
void ARC_SPLINE_ask_translation_matrix(const double from[3], const double to[3], MTX4_s* translation);
// The row-vector motion that rotates by rotation, then applies translation.
void ARC_SPLINE_combine_rotation_translation(const MTX3_s* rotation, const MTX4_s* translation, MTX4_s* motion);

// Orthogonal projection of point into the plane through plane_point with
// the normal (not unit needed); a zero normal copies the point.
void ARC_SPLINE_adjust_pt_on_pln(const double point[3], const double plane_point[3], const double normal[3],
                                 double out[3]);

// |p - c|^2 - r^2 of the circle (an arc record); 0 for a segment that is no
// arc. Below -1e-20 the point lies inside.
double ARC_SPLINE_ask_power_of_a_point_2d(const double point[2], const ARC_SPLINE_1_seg_2d_s* circle);

// The arc from p along the unit tangent t through q and its tangent at q
// (t mirrored in the chord's perpendicular); a q straight ahead gives the
// straight. Returns 0, or 1 (outputs untouched) when q is p or lies straight
// behind it.
int ARC_SPLINE_compute_tangent_at_other_end_of_chord_2d(const double p[2], const double t[2], const double q[2],
                                                        double tangent[2], ARC_SPLINE_1_seg_2d_s* seg);

// Touching points of the tangent lines from point to the circle: *count 0
// (the point inside), 1 (on the circle within 1e-10 of its radius, relative:
// the point itself) or 2. The first touching point is the one where the
// circle, run in its own orientation, heads towards the point. Returns 0, or
// 1 for a segment that is no arc.
int ARC_SPLINE_ask_tangents_thru_a_point_2d(const double point[2], const ARC_SPLINE_1_seg_2d_s* circle, int* count,
                                            double touch[4]);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
extern "C" {
#endif
// Roots x of a sin x + b cos x = c: mode 'd' degrees (else radians), range
// code -11 (-180, 180], any other code [0, 360) (in the mode's unit). Two
// roots closer than angle_tol (degrees) count as one, their mean. Roots in
// the order asin(c / r) - phi, 180 - asin(c / r) - phi with r = hypot(a, b),
// phi = atan2(b, a); |c| / r above 1 by more than 1e-12 gives none, and so
// does r below 1e-14. Returns 0.
// Distance from point to the infinite line through line_point along
// direction (xy); *side 1 left of it, -1 right, 0 within tol.
double ARC_SPLINE_ask_dist_pt_to_line_2d(const double point[2], const double line_point[2],
                                         const double direction[2], double tol, int* side);
int ARC_SPLINE_trig_eqt_linear_sin_cos(double a, double b, double c, char mode, int range_code, double angle_tol,
                                       int* count, double roots[2]);
#ifdef __cplusplus
}
#endif
