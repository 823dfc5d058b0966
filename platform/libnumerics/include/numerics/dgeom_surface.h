#pragma once
// Differential geometry of a surface at a point, from its partial
// derivatives.

#ifdef __cplusplus
extern "C" {
#endif

// Normal curvature of the surface in the direction where the plane through
// the point with normal plane_normal cuts its tangent plane: II(t) / I(t)
// for the tangent t = normal x plane_normal, signed by the unit normal given
// (positive when the section bends towards it). Returns 0 with curvature
// written, or 1 (curvature untouched) when the plane is tangent to the
// surface or Su and Sv are parallel.
int DGEOM_srf_normal_curvature(const double su[3], const double sv[3], const double suu[3], const double suv[3],
                               const double svv[3], const double normal[3], const double plane_normal[3],
                               double* curvature);

#ifdef __cplusplus
}
#endif
