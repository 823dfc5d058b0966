#pragma once
// Points of kernel edges and curves, end points and tangents, polygonal and
// exact arc lengths, evaluation at an arc length and cumulative chord
// lengths. Parameters are spaced evenly in the curve's own parameter.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// count interior points of an edge, or count points with both ends
// (units 'u' part units, else kernel units). Failure codes: 1 invalid edge
// or count, 2 and 6 the edge geometry failed, 3 no curve or (one point) the
// interior sample failed, 4 the interior sample failed, 7 no curve (ends).
BRENFOLD_API void OPTCRV_interior_sample_kv_edge(tag_t edge, char units, int count, double* points, int* failure);
BRENFOLD_API void OPTCRV_sample_kv_edge(tag_t edge, char units, int count, double* points, int* failure);

// count points over [t0, t1] (the limits when they coincide within 1e-10),
// interior ones dropped when closer than min_gap to the last kept one, the
// end always kept. 670156 "The input value of num_of_pts_in is less than
// two.", "VX_CURVE_ask_interval failed.", "VX_CURVE_eval failed.".
BRENFOLD_API void OPTCRV_extract_pts_from_kv_curve(tag_t curve, double t0, double t1, int count, double min_gap,
                                                   int* kept, double* points);
BRENFOLD_API void OPTCRV_extract_pts_from_curve(OZ_CURVE_struct_s* curve, double t0, double t1, int count,
                                                double min_gap, int* kept, double* points);
BRENFOLD_API void OPTCRV_extract_pts_and_tans_from_curve(tag_t curve, double t0, double t1, int count,
                                                         double min_gap, int* kept, double* points,
                                                         double* tangents);
// Both end points (and unit end tangents). "The input tag is NULL.".
BRENFOLD_API void OPTCRV_extract_end_pts_of_curve(tag_t curve, double points[6]);
BRENFOLD_API void OPTCRV_extract_end_pts_and_tans_of_curve(tag_t curve, double points[6], double tangents[6]);

// Length of the polygon of count points over [t0, t1]; 0 for count < 2.
// "The input value of curve_tag is NULL_TAG." for tag 0.
BRENFOLD_API double OPTCRV_ask_approx_arc_length_of_curve(tag_t curve, double t0, double t1, int count);
BRENFOLD_API double OPTCRV_ask_approx_arc_length_of_curve_geom(OZ_CURVE_struct_s* curve, double t0, double t1,
                                                               int count);
BRENFOLD_API double OPTCRV_ask_approx_arc_length_of_kv_curve(tag_t curve, double t0, double t1, int count);
// Exact length over the limits, of the record when given, else of the tag.
// "There is no curve data coming in.".
BRENFOLD_API double OPTCRV_ask_arc_length(OZ_CURVE_struct_s* curve, tag_t curve_tag);
// Parameter, point, unit tangent, unit normal (towards the centre) and
// curvature at arc length s from the start. "There is no curve data coming
// in.", "Error filling in arc length structure.", "Error evaluating curve at
// arc length.".
BRENFOLD_API void OPTCRV_eval_at_arc_length(OZ_CURVE_struct_s* curve, tag_t curve_tag, double s, double* t,
                                            double point[3], double tangent[3], double normal[3], double* curvature);

// Cumulative chord lengths from 0 into parameters; their total. "The input
// value of xyz_pts is NULL." for a null array.
BRENFOLD_API void OPTCRV_ask_ccl_parms_pre_allocated(int count, const Vorn::Math::Point3* points, double* parameters);
BRENFOLD_API double OPTCRV_ask_ccl_of_pts_3d(int count, const Vorn::Math::Point3* points);

}  // extern "C"
