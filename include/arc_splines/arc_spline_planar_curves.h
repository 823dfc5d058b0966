#pragma once
// Curves brought into a plane as clean samples and fitted planar B-curves,
// their least-squares planes, and B-curve edits in place: conversion,
// flattening onto xy and smoothing at corners the curve does not honour.
// Tolerance vectors hold t0 .. t4 as OPTCRV_ask_tols completes them.
#include "brenfold_export.h"
#include "foundry/types.h"
#include "numerics/types.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// The curve sampled in the plane through origin with the normal (y the
// in-plane y direction): mode 1000 + m asks for a re-sample of the fit, 100 +
// m for the offset fit; base mode 0 gives the sample and the plane evaluator
// only, any other base mode a cleaned sample, the fitted planar B-curve
// (temporary entity) and its evaluator. flatten 3 sets every z to 0. Returns
// 0, or the code of a reported failure (outputs null and 0).
BRENFOLD_API int ARC_SPLINE_ask_discrete_curve_in_plane_2(tag_t curve, const double origin[3],
                                                          const double y_direction[3], const double normal[3],
                                                          int flatten, int mode, int fit_option, const double* tols,
                                                          curvsamp_s** sample, OZ_CURVE_struct_s** evaluator,
                                                          tag_t* fitted, MTX4_s* to_absolute, MTX4_s* to_section);
// The above with fit option 3; a failure is raised with its code.
BRENFOLD_API void ARC_SPLINE_ask_discrete_curve_in_plane(tag_t curve, const double origin[3],
                                                         const double y_direction[3], const double normal[3],
                                                         int flatten, int mode, const double* tols,
                                                         curvsamp_s** sample, OZ_CURVE_struct_s** evaluator,
                                                         tag_t* fitted, MTX4_s* to_absolute, MTX4_s* to_section);
// Least-squares plane of the curve's sample (made and handed back when
// *sample is null). *planar: 1 planar within t0, 0 not, 2 straight.
// deviations as OPTCRV_curvsamp_fit_plane gives them. Returns 0, 1 when no
// sample could be made, 2 for another failure.
BRENFOLD_API int ARC_SPLINE_cre_lsfit_plane_of_curve(OZ_CURVE_struct_s* evaluator, const double* tols,
                                                     curvsamp_s** sample, PLN3_s* plane, int* planar,
                                                     double deviations[3]);
// The curve fitted as a planar B-curve in its least-squares plane, in place
// (a new entity in *fitted). With orient the curve is read from the end
// nearer the reference point. A given x direction orients the normal; a
// zero one is written back. Returns 0, 1 when the plane fit failed, 2 for
// another failure.
BRENFOLD_API int ARC_SPLINE_project_curve_in_its_lsfit_plane(tag_t curve, int orient, const double reference[3],
                                                             double x_direction[3], int unused_1, int unused_2,
                                                             const double* tols, tag_t* fitted, int* planar,
                                                             PLN3_s* plane, MTX4_s* to_absolute,
                                                             MTX4_s* to_section);
// The entity's data replaced by its B-curve form; *former_type the
// evaluator type it had (9 a B-curve, left alone). Returns 0, or 1 after a
// reported failure.
BRENFOLD_API int ARC_SPLINE_convert_to_bcurve(const double* tols, tag_t curve, int* former_type);
// A B-curve entity's control points moved onto z = 0 (other types left).
BRENFOLD_API void ARC_SPLINE_adjust_bc_control_pts_on_xy(tag_t curve);
// A B-curve entity smoothed at its sample's corner slots where the curve has
// no corner, between the feet of the end points (ends[6], or null for the
// whole curve). Returns 0, or 1 after a reported failure (entity unchanged).
BRENFOLD_API int ARC_SPLINE_smooth_not_honored_corners_of_bcurve(const double* tols, const double* ends,
                                                                 tag_t curve);

}  // extern "C"
