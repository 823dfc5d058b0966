#pragma once
// Moving frame of a curve for datums placed on curves. The frame matrix holds
// rows N, B, T (normal, binormal, tangent): the tangent is its third axis.

#include "brenfold_export.h"

extern "C" {

// Curvature normal direction (not unitised) from an evaluation record of
// point, first derivative D1 and second derivative D2: the part of D2
// perpendicular to D1. Where that vanishes (a line, an inflection) a vector
// perpendicular to D1 is taken instead.
BRENFOLD_API void curve_normal_from_derivatives(double normal[3], const double evaluation[9]);

// Frame at one evaluation of a curve. plane_normal, when not null, is the
// normal of a planar (non-line) curve and becomes the binormal; is_line picks
// a perpendicular of the tangent as normal. Returns 0, or 671238 when the
// first derivative is zero: the tangent is undefined and the frame is then
// the identity (N = X, B = Y, T = Z) at the point.
BRENFOLD_API int DATUM_frenet_frame_from_evaluation(const double evaluation[9], int is_line,
                                                    const double* plane_normal, double origin[3],
                                                    double tangent[3], double normal[3], double binormal[3],
                                                    double matrix[9]);

// Frame of a curve at parameter t (P, D1, D2 from the curve evaluator). With
// planar_frame a planar curve other than a line takes its plane normal as
// binormal. *failure is 0, or 671238 where the curve's first derivative is
// zero (the frame is then the identity at the point).
BRENFOLD_API void DATUM_ask_frenet_of_curve(unsigned int curve, double t, bool planar_frame, double origin[3],
                                            double tangent[3], double normal[3], double binormal[3],
                                            double matrix[9], int* failure);

}  // extern "C"
