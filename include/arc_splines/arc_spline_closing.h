#pragma once
// Searches for the extreme points of a closed sampled curve: its sharpest
// or most tilted convex corner on the hull and the points of least or
// greatest curvature. Tolerances {distance, angle, corner angle in degrees}.

#include "brenfold_export.h"
#include "foundry/types.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// The convex corner outside every gulf (a gulf end counts) with the
// smallest turning angle (request 0, the earlier on ties) or whose normal is
// most nearly along the unit reference vector ((0, 0, 1) without one;
// request 1); -1 for none or an open sample. The hull arrays (in/out, SM_)
// are computed when needed and the vertex count is 0. Raises 670156 "The
// curve is missing.", "The discrete curve is missing.", "The input value of
// output_request is not recognizable.".
BRENFOLD_API void ARC_SPLINE_ask_extreme_corner(int request, tag_t curve, curvsamp_s* sample, const double* reference,
                                                const double* tols, int* n_hull, int** hull, int* n_gulfs,
                                                int** gulfs, int* corner);
// Over the slots first .. last (a closed sample wraps): criterion 1 the
// slot of least |signed curvature| seen from +z (convex or flat), or the
// middle of the last flat run that ended at a concave slot; criterion 2 the
// slot of greatest |curvature| not convex beyond the flatness threshold, or
// the middle of the last such run. A corner ends the visit with stop set
// (*corner 1). With project set the curvatures are of the projection onto
// the kernel sheet plane with the projection record projection (kind 2 of
// OPTCRV_fillin_proj_curve); without them a sheet z = 0 over the sample's box
// enlarged by its diagonal, and a record at the first slot's parameter, are
// made and deleted here. *status 1 after a reported failure (670156 "The
// 1st call to GEN_VXTPAD_create_kv_plane failed." among them), nothing made
// here left behind.
BRENFOLD_API void ARC_SPLINE_ask_min_curvature_of_curve_part(const double* tols, tag_t curve_tag,
                                                             OZ_CURVE_struct_s* curve, curvsamp_s* sample,
                                                             int project, int criterion, int stop_at_corner,
                                                             tag_t plane, void* projection, int first, int last,
                                                             int* slot, int* corner, double centre[3],
                                                             double centre_vector[3], double* curvature, int* status);
// The extreme point of the whole curve: with corner_flag the extreme corner;
// with straights the middle of the longest straight; else the searches above
// over the hull parts (mode 2 first over the gulfs with criterion 2). With
// project set the searches take the curvatures of the projection onto a
// kernel sheet z = 0 over the sample's box enlarged by its diagonal, made
// and deleted here with its projection record. *status 1 after a reported
// failure, nothing made here left behind.
BRENFOLD_API void ARC_SPLINE_ask_min_curvature_of_curve(const double* tols, tag_t curve_tag, OZ_CURVE_struct_s* curve,
                                                        curvsamp_s* sample, int project, int straights, int mode,
                                                        int corner_flag, int n_hull, int* hull, int n_gulfs,
                                                        int* gulfs, int* slot, int* corner, double centre[3],
                                                        double centre_vector[3], double* curvature, int* status);

}  // extern "C"
