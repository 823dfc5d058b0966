#pragma once
// A curve oriented like the convex hull of a closed curve in xy, the
// projection of points onto that hull, and polygons evaluated at a
// parameter (segment index plus fraction).

#include "brenfold_export.h"
#include "foundry/types.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// x in the cyclic interval from a to b (a above b wraps past the period).
BRENFOLD_API bool ARC_SPLINE_ask_is_parm_in_interval(double x, double a, double b, double period);
// The polygon of n points (3 doubles each) at x: the point, the unit
// directions of the segments at x - tols[1] and x + tols[1] (wrapping on a
// polygon closed within tols[0]), the angle on the left of the travel (180
// straight), the side normal (the incoming direction turned clockwise by
// half that angle about the normal, (0, 0, 1) when null) and the mean
// tangent. Raises 670156 "Invalid input polygon.", "Invalid input polygon
// parameter value.".
BRENFOLD_API void ARC_SPLINE_eval_polygon(int n, const double* points, double x, const double* normal,
                                          const double tols[2], double point[3], double in_tangent[3],
                                          double out_tangent[3], double* angle, double mean_tangent[3],
                                          double side_normal[3]);
// The hull polygon of a closed sample (its hull and gulfs computed with
// 5 t0 when *n_hull is 0). Returns the status: 0, or 1 after a reported
// failure (no polygon).
BRENFOLD_API int ARC_SPLINE_find_convex_hull_polygon_xy(curvsamp_s* sample, double t0, int* n_hull, int** hull,
                                                        int* n_gulfs, int** gulfs, int* convex,
                                                        curvsamp_s** polygon, int* status);
// The point projected onto the hull polygon of the closed sample (built on
// demand): inside the hull its nearest polygon point in xy, outside the
// nearest polygon point to its foot on the curve, moved onto the chord of a
// gulf holding it. Status 0, 1 no sample, 2 not closed or no polygon (both
// raise 670156), 3 a reported failure.
BRENFOLD_API void ARC_SPLINE_proj_pt_on_convex_hull_xy(curvsamp_s* sample, const double point[3], const double* tols,
                                                       int* n_hull, int** hull, int* n_gulfs, int** gulfs,
                                                       curvsamp_s** polygon, double* parameter, double projected[3],
                                                       double in_tangent[3], double out_tangent[3], double* angle,
                                                       double mean_tangent[3], double side_normal[3], int* inside,
                                                       int* status);
// Reverses curve 2 when its start, middle and end, projected onto curve
// 1's hull, do not run the hull's way; a reloaded record and a fresh sample
// go to the caller's pointers when given. Failures are reported: status 1
// (no hull polygon) or 2.
BRENFOLD_API void ARC_SPLINE_orient_curve_wrt_closed_one_xy(tag_t curve1, curvsamp_s* sample1, tag_t* curve2,
                                                            OZ_CURVE_struct_s** record2, curvsamp_s** sample2,
                                                            const double* tols, int* reversed, int* status);

// unit((p3 - p2) x (p1 - p2)). Raises 670156 "An input point is missing.",
// "The first and second points are coincident.", "The second and third
// points are coincident.", "The points are collinear.".
BRENFOLD_API void ARC_SPLINE_ask_3_pts_plane_normal(const double p1[3], const double p2[3], const double p3[3],
                                                    double normal[3]);
// Whether three points (9 doubles) follow the curve's flow by their closest
// parameters; on a closed curve across its seam the larger gap holds it and
// the first (shifted 1) or last (shifted 2) parameter moves by the period.
// Raises 670156 "c1 is not input.".
BRENFOLD_API bool ARC_SPLINE_ask_are_3_pts_ordered_as_curve_flows(tag_t curve, const double points[9], double tol,
                                                                  double parms[3], double feet[9],
                                                                  double distances[3], int* shifted);
// The same on a polygon of n points (closed when n >= 4 and its ends lie
// within tol), its period n. Raises 670156 "g1 is not input.".
BRENFOLD_API bool ARC_SPLINE_ask_are_3_pts_ordered_as_polygon(int n, const double* polygon, const double points[9],
                                                              double tol, double parms[3], double feet[9],
                                                              double distances[3], int* shifted);
// k points at equal arc length on each of m curves: *points a new array
// (SM_free) of m k points, null with *failed 1 after a reported failure.
// Raises 670156 "Invalid number of curves or sample points.".
BRENFOLD_API void ARC_SPLINE_ask_equi_dist_pts_on_curves(int m, const tag_t* curves, int k, double** points,
                                                         int* failed);

// The point of curve 2 (or its sample's polygon when curve2 is null) that
// corresponds to curve 1 at t: method 1 along a ray across the chord of a
// gulf of curve 1 holding t (gulfs on the side the side flag asks; the hull
// and gulfs computed into the in/out arrays when *n_hull is 0), else along
// the normal of the bisector at t; 2 the closest point; 3 the closest point
// in plan view. side_result 0 when the ray meets nothing, after methods 2
// and 3 the side of the point against curve 1's tangent. A t outside curve
// 1's range leaves side 1, distance 0 and the origin. Raises 670156
// "curve_1 is not input.", "discrete_curve_1 is missing.", "discrete_curve_2
// is missing.", "The convex hull has no vertices.".
BRENFOLD_API void ARC_SPLINE_map_pt_on_curve_to_curve(OZ_CURVE_struct_s* curve1, curvsamp_s* sample1, double t,
                                                      OZ_CURVE_struct_s* curve2, curvsamp_s* sample2, int method,
                                                      int side_flag, const double* tols, int* n_hull, int** hull,
                                                      int* n_gulfs, int** gulfs, int* side_result, double* distance,
                                                      double point[3]);

}  // extern "C"
