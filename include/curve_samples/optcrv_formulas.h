#pragma once
// Numeric services shared by the sampler, the flatness and continuity tests
// and curve cleaning: Frenet data, geometric continuity of two evaluations,
// neighbouring parameters, curvature thresholds, chord tests and the
// sagitta, chord, angle and curvature conversions. Evaluations are nine
// doubles (point, first, second derivative), twelve with the third.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// Unit tangent, principal normal, binormal, curvature, centre of curvature
// and (want_torsion > 0, a twelve-double point) torsion; *straight 1 with
// curvature 0 when the curvature is below tols[2]; *failed 1 for a
// vanishing first derivative. Every output is 0 first.
BRENFOLD_API void OPTCRV_complementary_curv_eval(int want_torsion, const double* tols, const double* point,
                                                 double tangent[3], int* straight, double normal[3],
                                                 double binormal[3], double* curvature, double centre[3],
                                                 double* torsion, int* failed);

// Geometric continuity of two evaluations: *level -1 not even G0, 0, 1, 2.
// tols = {distance, angle in degrees, straight curvature}; levels = {test
// position 1, test tangent 1, curvature 0 none / 1 values / 2 values and
// normals}; a level not tested counts as met. *failed 1 for a vanishing
// tangent or Frenet data.
BRENFOLD_API void OPTCRV_ask_geom_continuity_of_2_evals(const double* first, const double* second,
                                                        const double* tols, const int* levels, int* level,
                                                        int* straight_1, int* straight_2, int* failed);

// t - h and t + h, wrapped around a periodic curve's limits and clamped to
// an open one's.
BRENFOLD_API void OPTCRV_ask_neighboring_parms(OZ_CURVE_struct_s* curve, double t, double h, int periodic,
                                               double* left, double* right);

// The curvature below which the curve counts as straight: 1 / (2 factor e)
// with e its largest box extent (0.5 mm when the box has none). 670156
// "The flatness factor is not positive." for a factor not above 0.
BRENFOLD_API double OPTCRV_ask_flatness_tol_from_cu(OZ_CURVE_struct_s* curve, double factor);
// Half the standard small distance: 0.0127 mm in part units.
BRENFOLD_API double OPTCRV_ask_dist_to_detect_flat(OZ_CURVE_struct_s* curve);

// Whether count interior points of the span [t0, t1] lie within tol of its
// chord; *chord the chord length (also when count is 0).
BRENFOLD_API bool OPTCRV_is_chord_on_curv(OZ_CURVE_struct_s* curve, double tol, int count, double t0, double t1,
                                          double* chord);
// The largest distance of count interior points from the span's chord, where
// (the first of equal values).
BRENFOLD_API double OPTCRV_ask_max_chord_dev_of_span(OZ_CURVE_struct_s* curve, int count, double t0, double t1,
                                                     double* t_max, double point_max[3]);

BRENFOLD_API double OPTCRV_ask_sagitta_of_arc(double radius, double chord);
BRENFOLD_API double OPTCRV_ask_curvature_from_sagitta_and_chord(double sagitta, double chord);
BRENFOLD_API double OPTCRV_ask_curvature_from_angle_and_chord(double angle, double chord);

// Whether the parameters are the cumulative chord lengths of the points at
// tested points (all but the first when tested is not in 1 .. count - 1).
BRENFOLD_API bool OPTCRV__parms_are_chord_lengths(int count, const Vorn::Math::Point3* points,
                                                  const double* parameters, int tested, double tol);
// Angle tolerance (degrees) of a nearly straight polygon from points start
// to end: tols[1], or the angle that circles through its points allow.
BRENFOLD_API double OPTCRV__ask_polygon_angle_tol(int count, const Vorn::Math::Point3* points, int start, int end,
                                                  const double* tols);

}  // extern "C"
