#pragma once
// Hermite interpolation with circles in the plane: from (p0, t0) to (p1, t1)
// (points and unit tangents in section coordinates) by a mono-arc (straight,
// arc, straight) or a tri-arc (arc, straight, arc). Radius ranges are
// (lowest, highest), 1e19 standing for a straight; side codes 'n' none, 'e'
// the maximal arc joins both ends, 'l' it starts at p0, 'r' it ends at p1.
// Chains handed out belong to the caller (ARC_SPLINE_free_seg_chain_2d).

#include "arc_splines/arc_spline_data.h"
#include "brenfold_export.h"

extern "C" {

// Radius ranges of the two end arcs of a tri-arc whose smallest radius is r0.
// status 0, 1 no tri-arc of radius r0, 5 no tangent circle; error 1-4 a
// one-turn construction failed, 5 another end code, 6-11 an S-shaped one.
BRENFOLD_API void ARC_SPLINE_ask_extreme_radii_of_tri_arc_2d(const double P1[2], const double T1[2],
                                                             const double P2[2], const double T2[2],
                                                             const double* unused, const double* tols, double r0,
                                                             char which, int same_shape, int s1, int s2,
                                                             double range1[2], double range2[2], int* status,
                                                             int* flag, int* error);
BRENFOLD_API void ARC_SPLINE__ask_init_values_for_convex_tri_arc(
    const double* parms, char which, const double left_range[2], const double right_range[2], double a,
    double* start_radius, double* end_radius, double angles[3], double* left_radius, double* right_radius,
    double* angle, int* left_side, int* right_side, int* unused, double* step, int* count, int* status);
// One search step; clamp 0, 1/2/3 for value 1, value 2, the angle, and their
// combinations 12, 13, 23, 123.
BRENFOLD_API void ARC_SPLINE__step_values_for_convex_tri_arc(const double* tols, double lower, double upper,
                                                             double angle_lower, double angle_upper, int dir1,
                                                             int dir2, int dir_angle, double radius_step,
                                                             double angle_step, int n, double* value1,
                                                             double* value2, double* angle, int* clamp);

// The maximal arc of convex data. kind 0 none or straight, 1 from p0 to p1,
// 2 a straight remains; flag 1 radius below the minimum, 2 the end
// convexities differ; status 1-4 a construction failed.
BRENFOLD_API void ARC_SPLINE_analysis_for_convex_tri_arc_2d(const double p0[2], const double t0[2],
                                                            const double p1[2], const double t1[2],
                                                            const double* tols, const double* min_radius, char* side,
                                                            ARC_SPLINE_1_seg_2d_s* arc, int* kind, int* flag,
                                                            int* status);
// The convex mono-arc: an arc of radius (minimum <= radius < maximal - tol)
// with straights, else the maximal arc (radius -1.0).
BRENFOLD_API void ARC_SPLINE_cre_convex_mono_arc_2d(const double p0[2], const double t0[2], const double p1[2],
                                                    const double t1[2], double radius, const double* tols,
                                                    const double* min_radius, char* side, double* max_radius,
                                                    int* kind, int* flag, int* fillet_used,
                                                    ARC_SPLINE_seg_chain_2d_s** chain, int* status);
BRENFOLD_API void ARC_SPLINE_analysis_for_tri_arc_2d(const double p0[2], const double t0[2], const double p1[2],
                                                     const double t1[2], const double* tols,
                                                     const double* min_radius, int* convex, double uv[2], char* side,
                                                     double range0[2], double range1[2], int* s0, int* s1,
                                                     int* arc_count, int* no_tri_arc, int* feasible, int* failure);
BRENFOLD_API void ARC_SPLINE_ask_max_radius_at_one_side_of_tri_arc_2d(
    const double p0[2], const double t0[2], const double p1[2], const double t1[2], const double* uv,
    const double* tols, const double* min_radius, double radius, char side, int mode, int s0, int s1,
    double* other_radius, double touch[2], double touch_tangent[2], int* flag, int* status);
BRENFOLD_API void ARC_SPLINE_assemble_tri_arc_2d(const double p0[2], const double t0[2], double r0, int o0,
                                                 const double S[2], const double d[2], double L, const double p1[2],
                                                 const double t1[2], double r1, int o1, int flags[3],
                                                 ARC_SPLINE_seg_chain_2d_s** chain, int* status);
// The tri-arc with requested radii (below 1e-10: not requested). Never
// raises: a failure is reported and gives status 1-7 and no chain.
BRENFOLD_API void ARC_SPLINE_cre_tri_arc_2d(const double p0[2], const double t0[2], const double p1[2],
                                            const double t1[2], double start_radius, double end_radius,
                                            const double* tols, const double* min_radius, int* convex, char* side,
                                            double range0[2], double range1[2], int* s0, int* s1, int* created,
                                            int* flag, int flags[3], ARC_SPLINE_seg_chain_2d_s** chain, int* status);
// Convex data: one arc of the given radius at the end the maximal arc
// leaves free, the other arc tangent to it (no straight between). flag 1
// radius below the minimum, 4 above the maximal radius; kind 1 the maximal
// arc alone, 2 two arcs.
BRENFOLD_API void ARC_SPLINE_cre_convex_tri_arc_with_radius_2d(const double p0[2], const double t0[2],
                                                               const double p1[2], const double t1[2], double radius,
                                                               const double* tols, const double* min_radius,
                                                               char* side, double* max_radius, int* kind, int* flag,
                                                               int flags[3], ARC_SPLINE_seg_chain_2d_s** chain,
                                                               int* status);
// Any data: one arc of the given radius and the other tangent to it.
BRENFOLD_API void ARC_SPLINE_cre_tri_arc_with_radius_2d(const double p0[2], const double t0[2], const double p1[2],
                                                        const double t1[2], double radius, const double* tols,
                                                        const double* min_radius, int* convex, char* side,
                                                        double* max_radius, int* s0, int* s1, int* kind, int* flag,
                                                        int flags[3], ARC_SPLINE_seg_chain_2d_s** chain, int* status);
BRENFOLD_API void ARC_SPLINE_cre_straight_tri_arc_2d(const double p0[2], const double t0[2], const double p1[2],
                                                     const double t1[2], double radius, double angle,
                                                     ARC_SPLINE_seg_chain_2d_s** chain, int* status);
BRENFOLD_API void ARC_SPLINE_make_tri_arc_of_3_segs_2d(int start_orientation, int end_orientation, double radius,
                                                       ARC_SPLINE_seg_chain_2d_s* chain);
// The maximal convex mono-arc as exactly three segments arc, straight, arc;
// *made 0 (no chain) for data whose end convexities differ; a failure is
// reported and gives status 1.
BRENFOLD_API void ARC_SPLINE_cre_mono_arc_as_csc_2d(const double p0[2], const double t0[2], const double p1[2],
                                                    const double t1[2], const double* tols, const double* min_radius,
                                                    int* convex, char* side, int* s0, int* s1, int* made, int flags[3],
                                                    ARC_SPLINE_seg_chain_2d_s** chain, int* status);
// Largest distance of points first..first + count - 1 (3 doubles each,
// mapped by to_section when given) from the tri-arc (measure 0), from one of
// its segments (1-3), or from its first free arc (10; with 20 its last one
// when the first was picked); the whole chain's when no segment qualifies.
BRENFOLD_API double ARC_SPLINE_compute_approx_error_from_tri_arc_2d(const ARC_SPLINE_seg_chain_2d_s* chain,
                                                                    const int* seg_flags, const double* points,
                                                                    int first, int count, const double* to_section,
                                                                    const double* tols, int measure,
                                                                    ARC_SPLINE_seg_chain_2d_s* scratch);
// Curvature of the arc of the sagitta over the chord a-b, and whether it is
// below that of the arc whose tangents make angle degrees with the chord.
BRENFOLD_API bool ARC_SPLINE_compare_chord_curvatures_2d(const double a[2], const double b[2], double angle,
                                                         double sagitta, double* curvature);
BRENFOLD_API int ARC_SPLINE_ask_convexity_sign_of_tri_arc_from_end_ones(const double t0[2], const double t1[2],
                                                                        int s0, int s1, double angle_tol,
                                                                        double* turning);
BRENFOLD_API double ARC_SPLINE_ask_ith_seg_chord_dev_2d(int i, const ARC_SPLINE_seg_chain_2d_s* chain,
                                                        double* curvature, double ends[4], int* status);

}  // extern "C"
