#pragma once
// Trimming B-curve entities to parameters (across the seam of a closed
// curve) and to two points, a curve with its sample between two points,
// boxes of curves, boxes in a plane's system, and kernel planes and bounded
// planar sheets large enough to cut given geometry. Failures raise 670156
// with the texts given.

#include "brenfold_export.h"
#include "numerics/types.h"
#include "curve_samples/optcrv_types.h"

extern "C" {

// Trims the B-curve entity in place to range; on a closed curve a value at
// the seam (within tol) is the start (first) or end (second), values
// outside are brought into the limits, and a falling range runs across the
// seam. "There is no bcurve.", "Invalid trimming values.".
BRENFOLD_API void OPTCRV_trim_bcurve(tag_t* curve, const double range[2], double tol);
// A new B-curve entity of the curve (the caller's), trimmed from p1 to p2
// when both are given; coincident points give a piece tols[0] long. tols[1]
// the approximation and trim tolerance. "One trimming point is not input.".
BRENFOLD_API void OPTCRV_trim_curve_to_pts(tag_t curve, const double* p1, const double* p2, const double* tols,
                                           tag_t* trimmed);

// Box of the curve over its limits, grown by margin, in kernel units ('p')
// or part units.
BRENFOLD_API void OPTCRV_ask_box_of_curve(tag_t curve, double margin, char units, double box[6]);
// The 2D box in the system of the (row-vector) matrix of a box's corners,
// grown by margin.
BRENFOLD_API void OPTCRV_3d_box_to_2d_box(const MTX4_s* matrix, const double box[6], double margin,
                                          double box2d[4]);

// A planar sheet over the rectangle (x0, y0, x1, y1) of the matrix's
// system. "VX_BODY_create_sheet_planar failed.".
BRENFOLD_API void OPTCRV_cre_bounded_plane(const MTX4_s* matrix, const double rectangle[4], int* body);
// The bounded plane in plane_matrix covering the boxes mapped by
// to_plane_matrix (grown twice by margin); type 1, 2 or 12 replaces x0, x1
// or both by values. "Neither bounding box is input.".
BRENFOLD_API void OPTCRV_trim_sec_plane(const MTX4_s* plane_matrix, const MTX4_s* to_plane_matrix, const double* box1,
                                        const double* box2, int type, const double values[2], double margin,
                                        int* body);
// A kernel plane at the point (part units) with the normal and reference
// direction (any perpendicular when zero).
BRENFOLD_API tag_t OPTCRV_ask_kv_plane(const double point[3], const double normal[3], const double reference[3]);
// A bounded plane at the point (part units) with the x direction, covering
// the box (kernel units).
BRENFOLD_API void OPTCRV_create_trim_kv_plane(const double point[3], const double normal[3],
                                              const double x_direction[3], const double box[6], int type,
                                              const double values[2], double margin, int* body);
// A sheet covering the curve or kernel entity when bounded (and one is
// given), else a plane. Returns 0, or 1 after a caught failure.
BRENFOLD_API int OPTCRV_create_trim_kv_plane_2(const double point[3], const double normal[3], int bounded,
                                               tag_t curve, tag_t entity, tag_t* result);

// The part of the sample between the two points on the curve trimmed to
// them (made here and handed out when *trimmed_curve is 0); the points
// become the trimmed curve's ends. A new sample for the caller; corners and
// tangent breaks of the trimmed curve are kept. tols[0] the distance
// tolerance.
BRENFOLD_API void OPTCRV_curvsamp_trim_to_pts(tag_t curve, curvsamp_s* sample, double* point_1, double* point_2,
                                              const double* tols, tag_t* trimmed_curve, curvsamp_s** trimmed);

}  // extern "C"
