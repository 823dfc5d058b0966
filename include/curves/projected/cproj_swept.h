#pragma once
// Steps of the swept-sheet projections (toward a line, at an angle) and of
// the arc-length projection that tests and neighbouring modules reach.

#include "curves/projected/cproj.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

extern "C" {

// Record handed to the boundary-curve fitting callback: the line's start
// point and direction (end less start), the side (0 inner curve at the near
// distance from the line, 1 outer curve at twice the curve's distance or the
// near distance, whichever is larger), the near distance (ten distance
// tolerances) and the input curve.
struct CPROJ_inner_curve_s {
  double start[3];
  double direction[3];
  int side;
  double near_distance;
  OZ_CURVE_struct_s* curve;
};

// Kernel sheet body holding every perpendicular from the line through the
// curve, from near the line to beyond the curve, lofted (k43loft) through
// the outer and then the inner boundary curve, which are logged for
// deletion at the end of the update; *failure 0 when made (the sheet is the caller's), else 1 and
// *sheet 0. Raises 1800000 when a boundary curve cannot be fitted (a curve
// point on the line) and "k43loft failed." when the loft fails.
BRENFOLD_API void CPROJ_build_surf_to_line(tag_t curve, tag_t line, double tolerance, int* sheet, int* failure);
// One boundary curve of that sheet over the curve's range: a new curve
// entity in *made (the caller's). Raises 1800000 (the spline copy, the fit
// or the curve entity failing).
BRENFOLD_API void cproj_fit_inner_curve(const double start[3], const double direction[3], double tolerance,
                                        tag_t curve, int side, tag_t* made);
// Fitting callback: number points of the boundary curve over range (the last
// exactly at its end), with forward-difference derivatives everywhere for
// request 2, at both ends for 1, nowhere otherwise. Returns *status: 0, or
// the first failing point's 1800000.
BRENFOLD_API int cproj_inner_curve_points(void* record, const double range[2], int number, int derivatives,
                                          double* points, double* derivs, int* status);
// The boundary point for the curve parameter: 0, or 1800000 for a curve point
// on the line or a zero direction.
BRENFOLD_API int cproj_inner_curve_point(const CPROJ_inner_curve_s* record, double t, double point[3]);

// Pierces the face (kernel face) with the line through the point (part
// units) along the direction: the pierce point nearest the point (part
// units; the first of equally near ones) and its kernel surface parameters;
// *status 0, or 670615 when the line misses (box, clip or face) or the
// kernel fails with 820067, 820096, 820157, 820941 or 820999 (reported);
// other kernel failures are raised.
BRENFOLD_API void CPROJ_arclength_point(int face, const double point[3], const double direction[3],
                                        double pierce[3], double uv[2], int* status);
// The curve and the surface expressed in the frame of the projection point
// with x axis X and y axis Y (Y made perpendicular: Z = X x Y, Y = Z x X):
// new records (evcrvf, evsrff), the projection point in the frame and the
// rotation (rows X, Y, Z unit). Answers false, with nothing made, for axes
// that do not make a frame.
BRENFOLD_API bool CPROJ_arclength_map(const OZ_CURVE_struct_s* curve, const SURF* surface, const double point[3],
                                      const double x_axis[3], double y_axis[3], OZ_CURVE_struct_s** rotated_curve,
                                      SURF** rotated_surface, double origin[3], double rotation[9]);

}  // extern "C"
