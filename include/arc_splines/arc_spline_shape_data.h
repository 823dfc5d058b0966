#pragma once
// The shape sample of a planar curve before its approximation by arcs: in
// xy, without back-draft slots, soft breaks at inflections, straight
// components made exact straight spans, short components collapsed, on a
// refitted B-curve, with sided data per slot. Tolerance vectors q: [0]
// distance, [1] angle, [3] short-component length, [4] hull depth.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// The sample reshaped by its convexity components over the slot limits (up
// to max_level), fitted with the degree code into *new_curve (the caller's
// entity), the slots carrying the parameters of their closest points on it.
// *new_sample is the caller's. Raises 670156.
BRENFOLD_API void ARC_SPLINE_recast_curve_based_on_convexity_decomposition(tag_t curve, curvsamp_s* sample,
                                                                           const int limits[2], int max_level,
                                                                           int fit_code, const double* tols,
                                                                           tag_t* new_curve, curvsamp_s** new_sample);
// The shape sample of the curve record *curve (taken over; mode 2 first
// cleans the curve, mode 0 samples it directly). On success *curve is the
// record of the recast curve, the sample's side information 1 holds per
// slot (chord length from slot 0, left curvature, right curvature), side
// information 2 the right unit tangent, d1 the left one; status 0. On
// failure the result is null, *curve the last record made and status 1
// (the failure is reported). min_radius is not read.
BRENFOLD_API curvsamp_s* ARC_SPLINE_ask_discrete_shape_data_2d(int mode, OZ_CURVE_struct_s** curve, double fit_tol,
                                                               double min_radius, double draft, const double* tols,
                                                               int* status);

}  // extern "C"
