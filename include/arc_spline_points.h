#pragma once
// Principal extents of point sets: how long and how wide a run of points is
// about its principal line.

#include "brenfold_export.h"
#include "foundry/types.h"

extern "C" {

// Centroid, principal direction (unit; zero for fewer than two distinct
// points), the point farthest from the centroid, whether the points lie
// within tol of one point or of the principal line, the extent along the
// line (largest minus smallest projection) and the largest distance from it.
BRENFOLD_API void ARC_SPLINE_ask_approx_plane_of_pts(int n, const Vorn::Math::Point3* points, double tol,
                                                     double centroid[3], double farthest[3], double axis[3],
                                                     bool* point_like, bool* line_like, double* length,
                                                     double* width);
// The largest distance of points first .. last from their principal line
// divided by the largest distance from their centroid (0 when degenerate);
// the indices of the points farthest from the line and from the centroid.
BRENFOLD_API double ARC_SPLINE_ask_pts_width_to_length_ratio(double tol, const Vorn::Math::Point3* points, int first,
                                                             int last, int* farthest_from_line,
                                                             int* farthest_from_centroid);

}  // extern "C"
