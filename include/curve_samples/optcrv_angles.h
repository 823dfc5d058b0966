#pragma once
// Angle conventions of the toolkit: signed angles of vectors, the turning
// angle of a curve (180 degrees where it goes straight on) on its own or on
// a sheet, bisectors of corners, corner convexity and the reset of false
// corners of a sample. Angles are degrees.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// Angle from a to b in the range (360 or 180, see ARC_SPLINE_ask_angle_from_
// tan), its sign from the z axis; vectors within angle_tol of each other (or
// of opposite directions) are parallel. unit 0 unitises them first.
BRENFOLD_API double OPTCRV_angle_between_vectors(const double a[3], const double b[3], int unit, int range,
                                                 double angle_tol);
// Angle of two vectors about their cross product folded into (-90, 90] for
// range 90, (-180, 180] for 180; 0 or 180 for parallel vectors.
BRENFOLD_API double OPTCRV_ask_angle_of_vecs(const double a[3], const double b[3], int unit, int range,
                                             double angle_tol);
// The field given by a at t1 and b at t2 at t (interpolation kind of the
// evaluator: 1 great circle, other linear), and its derivative.
BRENFOLD_API void OPTCRV_interp_2_vecs(const double a[3], const double b[3], double t1, double t2, double t, int kind,
                                       double vector[3], double derivative[3]);

// Point, unit left and right tangents and the turning angle at t. "Curve is
// missing." (670156) for a null curve.
BRENFOLD_API void OPTCRV_turning_angle_on_curve(OZ_CURVE_struct_s* curve, double t, double point[3], double left[3],
                                                double right[3], double* angle);
// Reverses normal when it points to the wrong side of the tangent at point
// (for a normal perpendicular to the reference) or against the reference.
BRENFOLD_API void OPTCRV_adj_sheet_normal_sign(const double point[3], const double tangent[3],
                                               const double reference[3], double angle_tol, double normal[3]);
// The turning angle of the curve entity at t with the sheet's normal at the
// curve point as reference; the tangents are taken into the sheet's tangent
// plane. "Sheet is missing.", "Curve is missing.", "Called function
// OPTCRV_wb_range_point_sheet failed.".
BRENFOLD_API void OPTCRV_turning_angle_on_sheet(tag_t sheet, const double reference[3], tag_t curve, double t,
                                                const double* tols, double point[3], double sheet_point[3],
                                                double normal[3], double left[3], double right[3], double* angle);
// The turning angle, the turning angle of the tangents' xy projections and
// the normal of the bisecting plane of the corner (for a left tangent L, L
// turned by -(90 + plane_angle / 2) about z).
BRENFOLD_API void OPTCRV_bisec_turn_ang_on_cu(OZ_CURVE_struct_s* curve, double t, double point[3], double left[3],
                                              double right[3], double* angle, double* plane_angle,
                                              double bisector[3]);
BRENFOLD_API void OPTCRV_bisec_turn_ang_on_sheet(tag_t sheet, const double reference[3], tag_t curve, double t,
                                                 const double* tols, double point[3], double sheet_point[3],
                                                 double normal[3], double left[3], double right[3], double* angle,
                                                 double* plane_angle, double bisector[3]);
BRENFOLD_API void OPTCRV__bisec_turn_ang_on_sheet_wrt_z(tag_t sheet, tag_t curve, double t, const double* tols,
                                                        double point[3], double sheet_point[3], double normal[3],
                                                        double left[3], double right[3], double* angle,
                                                        double* plane_angle, double bisector[3]);

// 1 convex, 0 concave about the reference, -1 parallel tangents (normal
// zero); normal is the corner's plane normal turned to the convex side.
BRENFOLD_API int OPTCRV_ask_is_corner_convex(double parallel_tol, double perpendicular_tol, const double reference[3],
                                             const double t1[3], const double t2[3], bool* parallel, bool* in_plane,
                                             double normal[3], double direction[3]);
// The plane normal of a corner oriented by the convexity test; (0, 0, 1) for
// parallel tangents. Returns the convexity answer.
BRENFOLD_API int OPTCRV_ask_osc_plane_of_curve_at_corner(double angle_tol, const double reference[3],
                                                         const double t1[3], const double t2[3], double normal[3],
                                                         bool* parallel, bool* in_plane);

// Corner slots whose turning angle lies within criteria[2] of 180 become
// smooth (2), the closing slots too when the ends meet. 670156 "The curve
// geometry is missing.", "The curve discretization is missing.", "Discrete
// curve first slot is not at zero as expected.", "The orientation vector is
// not null but is the zerto vector.", each before any change.
BRENFOLD_API void OPTCRV_curvsamp_reset_corners(OZ_CURVE_struct_s* curve, const double orientation[3],
                                                const double* criteria, curvsamp_s* sample);

}  // extern "C"
