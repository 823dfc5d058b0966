#pragma once
// Bi-arc and tri-arc fits to the part of a planar sample between two slots:
// a short tangent-continuous chain from (p0, t0) at parameter u0 to (p1, t1)
// at u1 whose free radius is tuned until its deviation from the sample
// points in between falls below the fit tolerance.
//
// tols: [0] distance tolerance, [3] radius tolerance (the rest are handed on
// to the tri-arc constructions). shape: [0] minimum radius, [1] draft angle,
// [3] fit tolerance, [4] step fraction of the radius search.
// convex: 1 convex data (or the chord taken), 0 S-shaped, -1 not decided.
// flag: why no chain was made (the analysis' no-tri-arc code, 6 infeasible,
// 1 no tri-arc found). failure: 1 analysis, 2 initial values of convex data,
// 3 mono-arc, 4 initial values of the general search, 6 error measure.
// Chains handed out belong to the caller.

#include "arc_splines/arc_spline_data.h"
#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"

extern "C" {

// One attempt each; a failed step sets *failure and raises 670156.
BRENFOLD_API void ARC_SPLINE_fit_convex_bi_arc_to_curve_part_once_2d(
    curvsamp_s* sample, const double p0[2], const double t0[2], double u0, const double p1[2], const double t1[2],
    double u1, const double* tols, const double* shape, ARC_SPLINE_seg_chain_2d_s** chain, int* convex, int* flag,
    int* failure);
BRENFOLD_API void ARC_SPLINE_fit_tri_arc_to_curve_part_once_2d(curvsamp_s* sample, const double p0[2],
                                                               const double t0[2], double u0, const double p1[2],
                                                               const double t1[2], double u1, const double* tols,
                                                               const double* shape, ARC_SPLINE_seg_chain_2d_s** chain,
                                                               int* convex, int* created, int* flag, int* failure);

// An attempt, then the chord when both tangents lie within 15 degrees of
// it, then an attempt with tols[3] as the minimum radius (flag 1 when that
// fails too).
BRENFOLD_API void ARC_SPLINE_fit_convex_bi_arc_to_curve_part_2d(curvsamp_s* sample, const double p0[2],
                                                                const double t0[2], double u0, const double p1[2],
                                                                const double t1[2], double u1, const double* tols,
                                                                const double* shape,
                                                                ARC_SPLINE_seg_chain_2d_s** chain, int* convex,
                                                                int* flag);
BRENFOLD_API void ARC_SPLINE_fit_tri_arc_to_curve_part_2d(curvsamp_s* sample, const double p0[2], const double t0[2],
                                                          double u0, const double p1[2], const double t1[2], double u1,
                                                          const double* tols, const double* shape,
                                                          ARC_SPLINE_seg_chain_2d_s** chain, int* convex, int* created,
                                                          int* flag);

// Initial values of the general search: up to three trial tri-arcs with one
// end radius requested, the best against points first..last (3 doubles
// each) kept; the radius interval, the search direction of each radius
// (1 downwards, 0 upwards, -1 not searched), step and count.
BRENFOLD_API void ARC_SPLINE__ask_init_values_for_bi_arc(
    const double* points, int first, int last, const double p0[2], const double t0[2], const double p1[2],
    const double t1[2], const double* tols, const double* shape, int s0, int s1, char side, const double uv[2],
    const double start_range[2], const double end_range[2], double* lower, double* upper, double* start_radius,
    double* end_radius, int* selector, int* selector2, double* step, int* count, ARC_SPLINE_seg_chain_2d_s** chain,
    int degenerate[3], int* created, int* failure);
// The same; a best tri-arc without a straight searches both radii down.
BRENFOLD_API void ARC_SPLINE__ask_init_values_for_tri_arc(
    const double* points, int first, int last, const double p0[2], const double t0[2], const double p1[2],
    const double t1[2], const double* tols, const double* shape, int s0, int s1, char side, const double uv[2],
    const double start_range[2], const double end_range[2], double* lower, double* upper, double* start_radius,
    double* end_radius, int* selector, int* selector2, double* step, int* count, double angles[3],
    ARC_SPLINE_seg_chain_2d_s** chain, int degenerate[3], int* created, int* failure);

}  // extern "C"
