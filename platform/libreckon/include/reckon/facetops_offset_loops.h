#pragma once
// Nearest point of a polygon in the xy plane.

#ifdef __cplusplus
extern "C" {
#endif

// Nearest point in xy of the polygon of n points (3 doubles each) to the x
// and y of point: *s the fractional index (segment plus fraction, the first
// nearest segment on a tie), foot the polygon's point there (its z
// interpolated) and *distance in xy. One point is its own polygon. Returns 0,
// or 1 (outputs zeroed, distance -1) for null input or n < 1.
int FACETOPS_pt_polygon_dist_xy(const double point[3], int n, const double* pts, double* s, double foot[3],
                                double* distance);

#ifdef __cplusplus
}
#endif
