#pragma once
// Cylinders and cones fitted in least squares to facets given as centre
// points with unit normals (3 n doubles each), starting from the principal
// and view axes (three rows each, either may be null) about the centre.

#ifdef __cplusplus
extern "C" {
#endif

// The cylinder: its axis, radius, the reference direction (from the axis to
// the start of the facets' angular range, which runs from 0 to
// angle_range[1] degrees about the axis), the axis segment over the facets
// and its start as axis_point, and the largest distance of a facet centre
// from the surface. *status 0 a cylinder; 1 none (fewer than three facets,
// parallel normals, no convergence or a radius beyond a million extents).
// mode and tol are accepted.
void LSFIT_cylinder_to_lines(int mode, const double tol[3], int n, const double* points, const double* normals,
                             const double principal_axes[9], const double view_axes[9], const double centre[3],
                             double axis_point[3], double* radius, double axis[3], double ref_direction[3],
                             double angle_range[2], double segment[6], int* status, double* deviation);

// The cone, its axis pointing the way its radius grows: the axis segment
// over the facets, the radius at the segment's start and the semi-angle in
// degrees. *status 0 a cone; 1 none (fewer than six facets, parallel
// normals, no convergence); 2 a semi-angle not above tol[1] degrees or of 85
// and more; 3 the apex inside the facets' extent.
void LSFIT_cone_to_lines(int mode, const double tol[3], int n, const double* points, const double* normals,
                         const double principal_axes[9], const double view_axes[9], const double centre[3],
                         int* status, double segment[6], double axis[3], double ref_direction[3],
                         double angle_range[2], double* radius, double* semi_angle);

#ifdef __cplusplus
}
#endif
