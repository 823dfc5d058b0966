#pragma once
// Direction tests of a curve with its sample: tangents and osculating planes
// against a vector, a component along z, rotating a vector to an angle with
// a plane, and the sense of a closed sample seen along a vector.
//
// Tolerance arrays: [0] distance (locating a parameter in the sample), [2]
// angle in degrees; the parallelism tolerance is sin([2]). The whole array
// goes on to the sample and osculating-plane services.
#include "brenfold_export.h"
#include "numerics/types.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"
extern "C" {
// Whether the unit tangent at the slot (slot >= 0, clamped to the last) or,
// for a negative slot, at parameter t of the curve is parallel to vector.
// Failures (670156 "curve geometry is missing.", "curve descretization is
// missing.") are reported; *fail 1 and false.
BRENFOLD_API bool OPTCRV_ask_if_curve_becomes_parallel_to_vec_1(const double vector[3], OZ_CURVE_struct_s* curve,
                                                                curvsamp_s* sample, int slot, double t,
                                                                const double* tols, double tangent[3], int* fail);
// Whether the tangent is parallel to vector at some slot of the range (ends
// outside the sample clamped; the end parameters nudged inwards by 1e-8).
BRENFOLD_API bool OPTCRV_ask_if_curve_becomes_parallel_to_vec(const double vector[3], OZ_CURVE_struct_s* curve,
                                                              curvsamp_s* sample, int start, int end,
                                                              const double* tols, int* fail);
// Whether the tangent is parallel to z at every slot of the range (true for
// an empty range).
BRENFOLD_API bool OPTCRV_ask_is_comp_parallel_to_z_axis(OZ_CURVE_struct_s* curve, curvsamp_s* sample, int start,
                                                        int end, const double* tols, int* fail);
// Whether vector lies in the osculating plane at the slot or parameter
// within the angle; the tangent, whether it is parallel to vector, the plane
// {origin, unit normal}, the circle centre and curvature (0 without a
// circle), and the corner convexity (-1 without a corner).
BRENFOLD_API bool OPTCRV_ask_if_osc_plane_of_curve_is_parallel_to_vec_1(
    const double vector[3], OZ_CURVE_struct_s* curve, curvsamp_s* sample, int slot, double t, const double* tols,
    double tangent[3], bool* tangent_parallel, PLN3_s* plane, double centre[3], double* curvature, int* convexity,
    int* fail);
// The same over a slot range, until a slot gives true: the first slot whose
// tangent is parallel, the best slot (the last corner, else the greatest
// curvature) with its plane, centre and value (1e19 for a corner), and
// whether a corner was found.
BRENFOLD_API bool OPTCRV_ask_if_osc_plane_of_curve_becomes_parallel_to_vec(
    const double vector[3], OZ_CURVE_struct_s* curve, curvsamp_s* sample, int start, int end, const double* tols,
    int* first_parallel, int* best_slot, PLN3_s* plane, double centre[3], double* best_value, bool* corner_found,
    int* fail);
// vector turned to form angle degrees (folded into [-90, 90]) with the plane
// of the normal; a vector along the normal starts from a perpendicular.
BRENFOLD_API void OPTCRV_rotate_vec_to_form_given_angle_with_plane(const double vector[3], const double normal[3],
                                                                   double angle, double result[3]);
// Whether the closed sample runs counter-clockwise seen from the tip of
// vector. True (and *fail 1) after a failure.
BRENFOLD_API bool OPTCRV_ask_is_curve_ccw_wrt_vec(const double vector[3], curvsamp_s* sample, int* fail);
}  // extern "C"
