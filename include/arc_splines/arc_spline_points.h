#pragma once
// Principal extents of point sets.

#include "brenfold_export.h"
#include "foundry/types.h"

extern "C" {

// Principal extents of n points: the centroid; the first extreme E1, the
// point farthest from the centroid (its distance the length), and the second
// E2, the point farthest from the line through the centroid along E1 (its
// distance the width), both relative to the centroid; the unit normal E1 x E2
// when the width reaches tol (else zero and line-like). Point-like and
// line-like when the length is below tol; two points are line-like (length
// half their distance, point-like when tol reaches it), one point both.
// Raises an internal error for no point.
BRENFOLD_API void ARC_SPLINE_ask_approx_plane_of_pts(int n, const Vorn::Math::Point3* points, double tol,
                                                     double centroid[3], double first_extreme[3],
                                                     double second_extreme[3], double normal[3], bool* point_like,
                                                     bool* line_like, double* length, double* width);
// The width over the length of points first .. last as above (0 when the
// length is at most 1e-10), with their point-like and line-like verdicts.
BRENFOLD_API double ARC_SPLINE_ask_pts_width_to_length_ratio(double tol, const Vorn::Math::Point3* points, int first,
                                                             int last, int* point_like, int* line_like);

}  // extern "C"
