#pragma once
// End data of styled sections: the shape parameters of a bridge between two
// curve ends, and the section of a surface along a direction.

#include "brenfold_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// A point of a wall with the partial derivatives of its surface there (Pa,
// Pb, Paa, Pab, Pbb, Paaa, Paab, Pabb, Pbbb; part units) and its unit normal,
// oriented as the face.
typedef struct STYBLD_wall_point_s {
  double point[3];
  double derivs[27];
  double normal[3];
} STYBLD_wall_point_s;

// start and end: position, then the derivatives up to order (three doubles
// each) of a bridge at its two ends, by the bridge's parameter over [0, 1].
// out[0] receives the depth and out[1] the skew of the bridge (fractions):
// with a and b the end tangent lengths in chord lengths, depth (a + b) / 4
// and skew a / (a + b), so that a depth and a skew of 0.5 mean tangents as
// long as the chord (the caller fills out[2] to out[5]). out2, when given,
// receives a and b. Coincident ends or zero tangents give 0.5 and 0.5.
void STYBLD_end_point_shape_params_ext(double* start, double* end, int order, double* out, double* out2);

// The section of a surface at a point by the plane through the unit normal
// and the direction: surface_data holds the point and its partial
// derivatives (Su, Sv; Suu, Suv, Svv; Suuu, Suuv, Suvv, Svvv) up to order;
// out receives the position and the section's derivatives by arc length up
// to order (at most 3): the unit tangent (the direction made tangent to the
// surface), the curvature vector and its rate, three doubles each. Returns 0,
// or -2 when the normal or the section plane is degenerate (1e-10).
int STYBLD_surf_direction_derivs(double* const surface_data, double* const normal, double* const direction, int order,
                                 double* const out);

// Second fundamental form of the wall in the tangent direction (its normal
// curvature when direction is unit): direction written as a Pa + b Pb by
// least squares, kappa = normal . (a^2 Paa + 2 a b Pab + b^2 Pbb). Returns 0,
// or -2 (kappa untouched) when the Gram determinant of Pa and Pb is below
// 1e-10 in magnitude.
BRENFOLD_API int STYBLD_normal_curvature(const STYBLD_wall_point_s* wall, const double* normal,
                                         const double* direction, double* kappa);

#ifdef __cplusplus
}
#endif
