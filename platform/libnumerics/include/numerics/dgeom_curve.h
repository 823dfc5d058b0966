#pragma once
// Differential geometry of a curve at a point, from its derivatives by any
// regular parameter.

#ifdef __cplusplus
extern "C" {
#endif

// Curvature vector (d1 x d2) x d1 / |d1|^4 and its length (either output may
// be null). Returns 0, or 1 (zero vector and 0) when |d1| is not above 1e-12.
int DGEOM_crv_curvature(const double d1[3], const double d2[3], double curvature_vector[3], double* curvature);

// Frenet frame, curvature and the rate of change of curvature by arc length
// at a point with derivatives d1, d2 and d3 (d3 may be null: rate 0). The
// tangent is unit d1; where the curvature is not above 1e-10 the normal and
// binormal are zero and curvature and rate 0. Any output may be null.
// Returns 0, or 1 for |d1| not above 1e-12 (every output zero).
int DGEOM_crv_diff_property(const double d1[3], const double d2[3], const double d3[3], double tangent[3],
                            double normal[3], double binormal[3], double* curvature, double* rate);

// Geometric derivatives of a curve from its parametric ones: derivs holds
// the point, D1 and D2 (three doubles each), out receives the point, the
// unit tangent and the curvature vector. Returns 0, or -2 (out untouched)
// when |D1| is not above 1e-12.
int DGEOM_convert_to_geometric_deriv(const double* derivs, double* out);

// Unsigned angle between two vectors in degrees, 0 to 180; 0 when either is
// zero.
double h058(const double a[3], const double b[3]);

#ifdef __cplusplus
}
#endif
