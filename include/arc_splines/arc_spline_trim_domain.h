#pragma once
// Covers of one smooth stretch (trim domain, a slot range) of a planar
// sample by arcs and straights: a circle through its points, convex
// bi-arcs over a slot range split at the stairs of its curvature, and
// convex bi-arcs over the pieces of a gulf. tols and shape as for the part
// fits (arc_spline_part_fits.h). Chains handed out belong to the caller.

#include "arc_splines/arc_spline_data.h"
#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"

extern "C" {

// One trim domain [range] of the sample of the planar curve: the direct
// fit between its end data is the result with single_fit > 0 (670156 when
// there is none); otherwise the domain is resampled on its own curve and
// covered by convex bi-arcs between and over its gulfs. A failure there is
// reported and ends with *out null and *failed 1. *fit_flag: the reason of
// the last rejected fit, 0 when none.
BRENFOLD_API void ARC_SPLINE_approx_smooth_curve_in_trim_domain_2d(OZ_CURVE_struct_s* curve, curvsamp_s* sample,
                                                                   const int range[2], int single_fit,
                                                                   const double* tols, const double* shape,
                                                                   int* fit_flag, ARC_SPLINE_seg_chain_2d_s** out,
                                                                   int* failed);

// Two points: the straight; three: the circle through them (the straight
// for collinear ones); more: the least-squares circle made to pass through
// the radial projections of the first, a middle and the last point (the
// straight when none fits). A result below min_radius sets *fit_flag 1 and
// gives no chain. deviations: those of the least-squares fit.
BRENFOLD_API void ARC_SPLINE_fit_circle_to_trim_domain_2d(curvsamp_s* sample, const int range[2], const double* tols,
                                                          double min_radius, int* fit_flag,
                                                          ARC_SPLINE_seg_chain_2d_s** chain, double deviations[3],
                                                          int* status);
// One convex bi-arc per stair of the curvature staircase over the range.
// A piece without a fit is an internal error.
BRENFOLD_API void ARC_SPLINE_fit_convex_bi_arcs_to_range_2d(curvsamp_s* sample, const int range[2],
                                                            const double* tols, const double* shape,
                                                            ARC_SPLINE_seg_chain_2d_s** chain);
// One convex bi-arc per piece of gulf i (stretches left to the general
// treatment split at their curvature stairs).
BRENFOLD_API void ARC_SPLINE_fit_convex_bi_arcs_to_gulf_2d(OZ_CURVE_struct_s* curve, curvsamp_s* sample,
                                                           int n_gulfs, const int* gulfs, int i, const double* tols,
                                                           const double* shape, ARC_SPLINE_seg_chain_2d_s** chain);

}  // extern "C"
