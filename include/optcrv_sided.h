#pragma once
// Sided derivatives, tangents, curvatures and continuity of a curve at a
// parameter, and the sided curvatures and osculating planes of samples at
// their slots.
//
// Range modes: 0 the curve's limits; 1 the caller's range, to which steps
// are clipped; any other [0, 1]. Sided tolerances: {distance, angle in
// degrees, straight curvature, 3D step length}. Continuity codes: -1 not
// even G0, 0 G0, 1 G1, 2 G2.

#include "brenfold_export.h"
#include "numerics/types.h"
#include "optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// Parameter step for the 3D length dist through |C'| taken left of t (side
// -1), right of it (1) or at t (other); clipped to the range in mode 1
// (clip 1 start, 2 end, 12 both halves of a centred step); eval receives the
// point and first derivative used. Raises 670156 "The input curve geometry
// pointer is NULL." and "The input curve is singular: It has zero derivative
// vector.".
BRENFOLD_API void OPTCRV_3d_dist_to_parm_via_drv(OZ_CURVE_struct_s* curve, double t, int side, int range_mode,
                                                 const double range[2], double dist, double* dparm,
                                                 double* dparm_clipped, int* clip, double eval[6]);

// Circle through three curve points on one side of t (or centred on it) at
// the step of tols[3]; *status non-zero when none is made.
BRENFOLD_API void OPTCRV__ask_sided_circle_at_parm(OZ_CURVE_struct_s* curve, double t, int side, int range_mode,
                                                   const double range[2], const double* tols, int* status,
                                                   MTX4_s* frame, EVC_arc_data_s* arc);

// Point, unit tangents, curvatures (0 straight; opposite signs at an
// inflection), centres, continuity (2 first) and inflection just left and
// right of t, by derivatives (method 0) or three-point circles (1).
// *failure 1 / 2 the left / right evaluation failed, 3 the continuity test.
BRENFOLD_API void OPTCRV_evaluate_sided_curv_derivs(OZ_CURVE_struct_s* curve, bool periodic, double t, int range_mode,
                                                    const double range[2], const double* tols, int method,
                                                    double point[3], double tan_left[3], double tan_right[3],
                                                    double* curv_left, double* curv_right, double centre_left[3],
                                                    double centre_right[3], int* continuity, int* inflection,
                                                    int* failure);

// First derivatives just left and right of t (unit when unitize). "Curve is
// missing." (670156) for a null curve.
BRENFOLD_API void OPTCRV_eval_left_and_right_tans_of_curve(OZ_CURVE_struct_s* curve, double t, double dist,
                                                           int unitize, double tan_left[3], double tan_right[3]);

// Evaluations (nine doubles) just left and right of t and their continuity
// at the levels; with by_circles the straightness of each side from
// three-point circles.
BRENFOLD_API void OPTCRV__local_geom_cont_on_curv(OZ_CURVE_struct_s* curve, bool periodic, double t, int range_mode,
                                                  const double range[2], const double* tols, const int* levels,
                                                  int by_circles, int* continuity, int* straight_left,
                                                  int* straight_right, double eval_left[9], double eval_right[9],
                                                  int* failure);

// The continuity and sided straightness at t as the knot classification
// asks it: the local continuity (levels {1, 1, 2}) when the evaluator's
// request 1 answers 0, the sided evaluation otherwise.
BRENFOLD_API void OPTCRV_ask_local_geom_cont_at_parm(OZ_CURVE_struct_s* curve, bool periodic, double t,
                                                     int range_mode, const double range[2], const double* tols,
                                                     int by_circles, int* continuity, int* straight_left,
                                                     int* straight_right, int* failure);

}  // extern "C"
