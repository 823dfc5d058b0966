#pragma once
// Inflections of a curve in a plane; the plane a curve lies in; the
// curvature peaks of a curve.

#include "reckon/curve.h"

extern "C" {
// Points between start_pct and end_pct percent of the curve's parameter
// range where its curvature in the plane (rows x, y, normal of the 3 x 3
// matrix; the normal row is read) changes sign: *records a new array (SM_free)
// of *count records (parameter, x, y, z) by increasing parameter, null when
// none. A curvature below 1e-9 counts as none; across a straight stretch the
// inflection is its middle. Returns 0, or 1 for a null curve, a zero normal
// or a failed evaluation.
int CRV_PROPS_calc_inflection_pts_with_crvpter(const OZ_CURVE_struct_s* curve, const double plane[9],
                                               double start_pct, double end_pct, int* count, double** records);

// The inflection parameters of a curve over its whole range: for a planar
// curve the sign changes of its curvature in its plane, for a curve in no
// plane the parameters where its binormal turns over (d1 x d2 against the
// last sample's), none for a straight one. *parameters a new array (SM_free)
// of *count by increasing parameter, null when none. Returns 0, or 1 for a
// null curve or a failed evaluation.
int CRVANL_calc_inflection_pts(const OZ_CURVE_struct_s* curve, int* count, double** parameters);

enum CRV_PROPS_plane_e {
  CRV_PROPS_not_planar = 0,  // no plane holds the curve, or no curve
  CRV_PROPS_linear = 1,      // the curve is straight (or a point): no single plane
  CRV_PROPS_planar = 2       // one plane holds the curve
};
// Whether one plane holds the curve, sampled along its parameter range within
// 1e-9 of its extent: a CRV_PROPS_plane_e. For a planar curve, normal (unit)
// and point (the samples' centroid, on the plane) are written; otherwise
// they are left alone.
int CRV_PROPS_calc_plane_of_curve(const OZ_CURVE_struct_s* curve, double normal[3], double point[3]);

// A curvature peak: the curve parameter, the point and the curvature there.
typedef struct CRVANL_peak_s {
  double parameter;
  double point[3];
  double curvature;
} CRVANL_peak_s;

// The points where the curvature of the curve has a local maximum (mode
// CRVANL_peaks_maxima), a local minimum (CRVANL_peaks_minima: the peaks of
// the radius) or either (CRVANL_peaks_extrema), found on samples (at least
// 3) evenly spread over its parameter range and refined between them: a
// stretch of equal curvature higher (lower) than both sides (a whole arc,
// say) gives its middle, and an end whose curvature is higher (lower) than
// its neighbour's counts. With a non-zero direction the curvature is that of
// the curve projected along it. *peaks receives a new array (SM_free) of
// *count peaks by increasing parameter, null when none. Returns 0, or 1 for
// a null curve, another mode or a failed evaluation (nothing allocated).
enum CRVANL_peaks_mode_e { CRVANL_peaks_maxima = 0, CRVANL_peaks_minima = 1, CRVANL_peaks_extrema = 2 };
int CRVANL_calc_peak_pts(const OZ_CURVE_struct_s* curve, int mode, const double direction[3], int samples,
                         int* count, CRVANL_peak_s** peaks);
}
