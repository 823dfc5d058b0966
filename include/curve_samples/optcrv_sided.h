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
#include "curve_samples/optcrv_types.h"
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

// Sided curvatures at a sample slot. tols = {distance, angle, straight
// curvature, 3D step, sagitta tolerance, corner angle}. Method 0 or 1: the
// sided evaluation; 2 or more: estimated from at most three slots either
// side (not past a corner) by three-point circles and span tests, kinds 10
// (no span), 11 (one), 12 (two), 0 (more), -1 from the derivatives.
// *failure 1 the sided evaluation failed, 5 a caught estimation failure.
// "The input index i0 is invalid.".
BRENFOLD_API void OPTCRV_curvsamp_eval_sided_curvatures(OZ_CURVE_struct_s* curve, curvsamp_s* sample, int slot,
                                                        int ignored, int method, const double* tols,
                                                        double tan_left[3], double tan_right[3], bool* g1,
                                                        bool* flat_left, bool* flat_right, double* curv_left,
                                                        double* curv_right, double* curv_left_drv,
                                                        double* curv_right_drv, int* kind_left, int* kind_right,
                                                        int* failure);
// The span test at index over [index, index + 1] and [index + 1, index +
// 2] of the point list: flatness, sagitta curvatures and the rules that
// mark a span as the one that decides (circle_status 1 with one span left).
BRENFOLD_API void OPTCRV__ask_sided_curvature_at_span(OZ_CURVE_struct_s* curve, int count,
                                                      const Vorn::Math::Point3* points, const double* parms,
                                                      int index, int samples, int method, const double* tols,
                                                      bool* first_flat, bool* second_flat, double* first_curv,
                                                      double* second_curv, int* circle_status, bool* first_rules,
                                                      bool* second_rules);
BRENFOLD_API void OPTCRV__ask_sided_curvatures_from_spans(OZ_CURVE_struct_s* curve, int count,
                                                          const Vorn::Math::Point3* points, const double* parms,
                                                          int index, int samples, int method, const double* tols,
                                                          bool* first_flat, bool* second_flat, double* first_curv,
                                                          double* second_curv, int* circle_status,
                                                          bool* first_rules, bool* second_rules);
// Whether the sided curvatures at the slot agree: limits = {tolerance,
// ratio, curvature limit}. True (with *failure 1) after a caught failure.
BRENFOLD_API bool OPTCRV_curvsamp_check_sided_curvatures(OZ_CURVE_struct_s* curve, curvsamp_s* sample,
                                                         const double limits[3], int method, int slot,
                                                         double* curv_left, double* curv_right, int* failure);
// Osculating planes of the sample before and after the slot over window
// slots, the angle between them; true when within tols[2] (and after a
// caught failure, *failure 1). A straight side takes the reference normal.
BRENFOLD_API bool OPTCRV_ask_sided_osc_planes_at_slot(const double* tols, OZ_CURVE_struct_s* curve, curvsamp_s* sample,
                                                      int window, const double reference[3], int slot,
                                                      PLN3_s* plane_left, PLN3_s* plane_right, double* angle,
                                                      bool* planar_left, bool* planar_right, int* failure);
// The corner next to the slot on side 'l' (before) or any other (after):
// its index, the flatness of the stretch to it, its sided unit tangents and
// the oriented plane normal there (*status the convexity answer, -2 none).
// Returns 0, 1 for missing input or a caught failure, 2 a slot beyond the
// last.
BRENFOLD_API int OPTCRV_ask_osc_plane_at_adjacent_corner(char side, const double* tols, OZ_CURVE_struct_s* curve,
                                                         curvsamp_s* sample, int slot, int* corner, double normal[3],
                                                         double tan_left[3], double tan_right[3], int* status,
                                                         bool* osc_flag, bool* flat);

}  // extern "C"
