#pragma once
// End data of styled sections: the shape parameters of a bridge between two
// curve ends, and the section of a surface along a direction.

#include <stdint.h>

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

// Shape parameters of a section from its end records p0 and p1 (point,
// first and second derivative, three doubles each; a third derivative may
// follow), by the section's parameter over [0, 1]. shape, when given,
// receives (depth, skew): for order 1 or less from the tangent lengths
// against the chord (the shorter tangent is F(depth) chords, F(x) = 4 (x -
// 0.5) + 1 from 0.5 on and 2 x below, and the skew lengthens the other),
// for order 2 and more from the soft magnitudes (bc_soft_magnitude) as the
// root of the curvature rule. magnitudes, when given, receives the end
// tangent lengths over those of the Hermite fit between the ends
// (STYCORNER_get_hermite_end_magnitudes). The records are only read.
// Returns 0; -2 (outputs untouched) for coincident ends or a first
// derivative shorter than 1e-10; 1 when the curvature rule has no real
// root; the soft magnitudes' status when they fail.
BRENFOLD_API int STYBLD_end_point_shape_params_ext(double* p0, double* p1, int order, double* shape,
                                                   double* magnitudes);

// The same for the two ends of a kernel edge, by its curve over the edge's
// interval with order derivatives (part units); reverse (inverted when the
// edge runs against its curve) exchanges the ends for the shape and the two
// magnitudes. Returns 0 or -2 (every failure; outputs untouched).
BRENFOLD_API int STYBLD_edge_end_shape_params(uint32_t edge, int reverse, int order, double* shape,
                                              double* magnitudes);

// The end slope lengths of the two-point Hermite data fit from start to end
// (records: point, first and second derivative) along their tangents, with
// their curvatures when curvature is set (order 6, else 4): the fit's
// natural slopes, chord-long. Returns 0, or -2 for a null argument, a
// tangent shorter than 1e-10 or coincident points.
BRENFOLD_API int STYCORNER_get_hermite_end_magnitudes(const double* start, const double* end, int curvature,
                                                      double* m0, double* m1);

// The section of a surface at a point by the plane through the normal and
// the direction: surface_data holds the point and its partial derivatives
// (Su, Sv; Suu, Suv, Svv; Suuu, Suuv, Suvv, Svvv) up to order; out receives
// the position and the section's derivatives by arc length up to order (at
// most 3): the unit tangent, the curvature vector and its rate, three
// doubles each. The direction is made unit in place. Returns 0, or -2 when
// the direction or the plane normal (normal x direction) is degenerate
// (1e-10), or the plane is tangent to the surface.
BRENFOLD_API int STYBLD_surf_direction_derivs(double* const surface_data, double* const direction,
                                              double* const normal, int order, double* const out);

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
