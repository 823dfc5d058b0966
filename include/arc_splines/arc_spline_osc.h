#pragma once
// Approximate osculating planes of a sampled curve from a neighbourhood of
// sample points, robust at corners, breaks, inflections and straight
// stretches. tols[0] the distance tolerance t0. Failures raise 670156 unless
// a function says it reports them.

#include "brenfold_export.h"
#include "numerics/types.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"
#include "reckon/surface.h"

extern "C" {

// The circle of the neighbourhood of *slot (-1: point is placed on the
// sample and the nearer slot taken), up to min(size / 2 + 1, 30) slots each
// way, stopping at break codes below the kind's threshold (kind 0 corners, 1
// corners and soft breaks, other none) and at inflections: parms the left,
// centre and right parameters, triad the curve points there fitted to the
// circle, plane (point, circle normal), centre and curvature (0 and the
// reference vector, or the searched plane, without a circle). extra may be
// null.
BRENFOLD_API void ARC_SPLINE_ask_osc_plane_of_neighborhood(OZ_CURVE_struct_s* curve, int closed,
                                                           const double reference[3], int size, int kind,
                                                           const double* tols, curvsamp_s* sample, double point[3],
                                                           int* slot, double parms[3], double triad[9],
                                                           PLN3_s* plane, double centre[3], double* curvature,
                                                           double extra[3]);
// The same at a point, breaks at corners and soft breaks.
BRENFOLD_API void ARC_SPLINE_ask_approx_osculating_plane(OZ_CURVE_struct_s* curve, int closed, double point[3],
                                                         const double reference[3], int size, const double* tols,
                                                         curvsamp_s* sample, double parms[3], double triad[9],
                                                         PLN3_s* plane, double centre[3], double* curvature);
// The plane at the point (set to the curve point at t when evaluate is 1)
// or slot; a straight neighbourhood searches its corner range ('l' left, 'r'
// right, 'b' both, else none) for the first slot with curvature (*found 1,
// *found_slot), or reports *flat 1 with a normal across the flat range.
// *side_mark 'l', 'r' or 'b' for the corners beside it. Returns 0, or 1
// after a reported failure.
BRENFOLD_API int ARC_SPLINE_ask_approx_osculating_plane_2(char side, OZ_CURVE_struct_s* curve, int size, int kind,
                                                          const double* tols, curvsamp_s* sample, int evaluate,
                                                          double t, double point[3], int* slot, PLN3_s* plane,
                                                          double parms[3], double centre[3], double* curvature,
                                                          int* flat, char* side_mark, int* found_slot, int* found);
// The plane of the search above at the point (kind 1); raises 670156 "The
// call to ARC_SPLINE_ask_approx_osculating_plane_2 failed.". Returns 0.
BRENFOLD_API int ARC_SPLINE_ask_osc_plane_at_pt_or_raise(char side, OZ_CURVE_struct_s* curve, int size,
                                                         const double* tols, curvsamp_s* sample, double point[3],
                                                         PLN3_s* plane, int* flat, int* found_slot, bool* found);

}  // extern "C"

extern "C" {

// Curvature at parameter t signed by the turn about the osculating plane's
// normal (+ counter-clockwise seen along it): eval the curve point with two
// derivatives, centre, normal, centre vector (centre - point), *perpendicular
// when the normal is perpendicular to the view vector and *parallel when the
// tangent is parallel to it (within the sine of tols[2] degrees). With
// project set the curvature is that of the curve's projection along the
// view vector (0 where the tangent is parallel to it) onto the kernel sheet
// *plane, made when 0 (through plane_point, or the origin, normal to the view
// vector, over the sample's box enlarged by its diagonal; handed back in
// *plane, deleted here when plane is null), with the projection record
// *projection (kind 2 of OPTCRV_fillin_proj_curve on curve_tag, its
// parameter set to t here; made and freed here when null). *status 1 after
// a reported failure (670156 "The 1st call to GEN_VXTPAD_create_kv_plane
// failed.", "The 1st call to OPTCRV_wb_proj_point_sheet failed." among
// them), nothing made here left behind.
BRENFOLD_API void ARC_SPLINE_ask_signed_curvature_of_curve(const double* tols, tag_t curve_tag,
                                                           OZ_CURVE_struct_s* curve, curvsamp_s* sample, int project,
                                                           const double plane_point[3], const double view[3],
                                                           tag_t* plane, void** projection, double t,
                                                           EVM_curv_eval_data_s* eval, double centre[3],
                                                           double normal[3], double centre_vector[3],
                                                           double* signed_curvature, bool* perpendicular,
                                                           bool* parallel, int* status);

}  // extern "C"

extern "C" {

// Per slot of the curve's sample (made here when *sample is null, with
// tols[0], tols[1] completed; the caller's then) the osculating plane's
// normal and the centre vector (zero at corners, of which the normal comes
// from the sided tangents) as new arrays of 3 doubles a slot (SM_free);
// with want_codes also a code a slot: 2 the normal perpendicular to z and
// the tangent parallel to it, 1 only perpendicular, 0 neither; then
// longest the first and last slot of the longest run of code 0 by chord
// length and *best its slot whose normal is nearest z. tols[2] the corner
// angle in degrees. With project set the curvatures are taken of the
// projection onto a kernel sheet z = 0 made and deleted here. Returns 0, or
// 1 after a reported failure (outputs null).
BRENFOLD_API int ARC_SPLINE_ask_sample_of_osc_planes_of_curve(const double* tols, int want_codes, tag_t curve_tag,
                                                              OZ_CURVE_struct_s* curve, int project,
                                                              curvsamp_s** sample, double** centre_vectors,
                                                              double** normals, int** codes, int longest[2],
                                                              int* best);

}  // extern "C"
