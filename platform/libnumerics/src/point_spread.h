#pragma once
// The spread of a point set about its centroid, shared by the least-squares
// plane fits.

namespace numerics_detail {

// Centroid of n points (3 n doubles, n >= 1) and the principal axes of their
// spread: axes[0] the unit direction of largest spread, axes[2] of least;
// spread[i] the sum of squared offsets along axes[i] (never negative). For
// points that all coincide the axes are the coordinate axes.
void point_spread(const double* points, int n, double centroid[3], double spread[3], double axes[3][3]);

}  // namespace numerics_detail
