#pragma once
// Curve conversions: curve entities to B-curve data ordered along a chain
// (and a closed reference curve), B-curves of a profile, a curve geometry
// trimmed between points or parameters, a degenerate B-curve, arcs through
// three points and the collinearity and curvature of three points.
#include "brenfold_export.h"
#include "foundry/types.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/law_fit.h"
extern "C" {
// One B-curve per curve in chain order (sense -1 reverses the first), the
// caller's (*bcurves SM_alloc'd, each freed with ev0952). *status 0; 2 no
// array; 3 a curve did not convert; else the chain ordering's status
// (*bcurves null then).
BRENFOLD_API void OPTCRV_convert_wb_curves_to_bcurves(int n, const tag_t* curves, int sense,
                                                      OZ_CURVE_struct_s* reference, double tol,
                                                      BCURVE_DATA*** bcurves, int* status);
// The profile's curves so converted. Returns their count, or 0.
BRENFOLD_API int OPTCRV_get_unjoined_bcurves_from_profile(const PROFILE_CURVES* profile, OZ_CURVE_struct_s* reference,
                                                          double tol, BCURVE_DATA*** bcurves);
// A new curve geometry (evcrvf) of the curve between the points (the
// parameters where a point is null); a closed curve's piece may run across
// the seam; points closer than tols[0] give a piece about tols[0] long.
// tols[1] the conversion tolerance.
BRENFOLD_API OZ_CURVE_struct_s* OPTCRV_trim_curve_geom_to_pts(OZ_CURVE_struct_s* curve, const double parms[2],
                                                              const double* p1, const double* p2,
                                                              const double* tols);
// Order n, all n poles at the point.
BRENFOLD_API BCURVE_DATA* OPTCRV_makeDegenerateBCurve(int n, const double point[3]);
// The first n records freed and nulled; with flag the array too.
BRENFOLD_API void OPTCRV_free_bcurve_array(bool flag, int n, BCURVE_DATA** bcurves);
// An arc entity through the points (full 2: the whole circle). Returns 0, 2
// without a plane, 1 without a unique centre, or the entity store's code.
BRENFOLD_API int OPTCRV_create_arc_thru_3points(int full, const double p1[3], const double p2[3],
                                                const double p3[3], tag_t* arc);
// *status 1 two points coincide, 2 collinear, 3 curvature at most tols[2]
// (or no circle), else 0 with the curvature and centre.
BRENFOLD_API void OPTCRV_3pts_are_collinear_3d(const double p1[3], const double p2[3], const double p3[3],
                                               const double* tols, int* status, double* curvature,
                                               double centre[3]);
}  // extern "C"
