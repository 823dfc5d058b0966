#pragma once
// End data of styled sections: the shape parameters of a bridge between two
// curve ends, and the section of a surface along a direction.

#ifdef __cplusplus
extern "C" {
#endif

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

#ifdef __cplusplus
}
#endif
