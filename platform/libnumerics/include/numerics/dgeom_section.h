#pragma once
// Geometric derivatives of the plane section of a surface at a point.

#ifdef __cplusplus
extern "C" {
#endif

// derivs holds the point and the partial derivatives S, Su, Sv, Suu, Suv,
// Svv, Suuu, Suuv, Suvv, Svvv (three doubles each) as far as order (0..3)
// reaches. The plane through the point with normal plane_normal cuts the
// surface in a curve run along direction (the tangent makes a positive
// product with it); out receives the point, then by arc length the unit
// tangent, the curvature vector and its rate, as far as order reaches (three
// doubles each). Returns 0, or -2 (out zero) at a singular point, for a
// plane tangent to the surface or a zero plane normal.
int DGEOM_compute_sectional_geometric_deriv(const double* derivs, const double direction[3],
                                            const double plane_normal[3], int order, double* out);

#ifdef __cplusplus
}
#endif
