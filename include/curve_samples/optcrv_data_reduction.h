#pragma once
// Thinning samples and point sets: the reduction entry with its three types,
// the reduction of bare polylines, the clearing of breaks, lopsided points,
// the clean-up around breaks (crowding points, fake double corners, break
// doubling) and the point-set services of outside callers.
//
// Reduction criteria: {distance, angle in degrees, chord limit, neighbourhood
// radius, deviation limit, angle limit in degrees}, from a tolerance vector
// t as {t0, t1, t2, t3, t4, 45}. Failures raise 670156 with the texts given.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// Reduces in place: type 0 the data reduction (every code becomes 2), 1 the
// merging of close corner pairs, 2 the data reduction piece by piece between
// breaks. *corner_count (type 1) the corners found; *seam_corner (types 1,
// 2) 1 when a closed sample has a corner at its seam. "We require that the
// first valid array element is at 0.", "This input setting is not
// recognizable.". A failure leaves the sample as it was.
BRENFOLD_API void OPTCRV_curvsamp_reduction(int type, const double* criteria, curvsamp_s* sample, int* corner_count,
                                            int* seam_corner);
// The point-set reducer with the minimum distance 0.0254 mm: new arrays of
// the kept points, parameters and input indices (doubles), SM_free.
BRENFOLD_API void OPTCRV_reduce_curv_sample(const samplmts_s* limits, int capacity, int count, int start,
                                            const Vorn::Math::Point3* points, const double* parameters,
                                            int* kept_count, Vorn::Math::Point3** kept_points,
                                            double** kept_parameters, double** kept_indices);
// Reduces a bare polyline in place (points, and parameters and values when
// given, compacted; *count updated); *kept_indices a new array of the kept
// input indices, null when nothing was removed.
BRENFOLD_API void OPTCRV_reduce_curv_sample_keep_ptrs(const double* criteria, int* count, Vorn::Math::Point3* points,
                                                      double* parameters, int* values, int** kept_indices,
                                                      int* removed);
// Clears the breaks: close corner pairs merge, every interior code becomes
// 2, the ends 2 on a closed sample and 0 on an open one. "Invalid input.".
BRENFOLD_API void OPTCRV_curvsamp_remove_breaks(curvsamp_s* sample);
// Removes slots much closer to one neighbour than to the other (ratio) that
// lie near the chord of their neighbours, between breaks.
BRENFOLD_API void OPTCRV_curvsamp_remove_lopsided_pts(OZ_CURVE_struct_s* curve, double ratio, curvsamp_s* sample,
                                                      int* removed);
BRENFOLD_API void OPTCRV__remove_lopsided_pts_in_range(OZ_CURVE_struct_s* curve, bool periodic,
                                                       const double* criteria, int i0, int i1, double ratio,
                                                       int* flags, double* parameters, curvsamp_s* sample,
                                                       int* removed);

// Removes the slots within tols[3] of slot i0 (mode 1 keeps corners).
// Returns 0, or 1 after a caught and reported failure.
BRENFOLD_API int OPTCRV_curvsamp_remove_pts_in_neighborhood(const double* tols, int i0, int mode, curvsamp_s* sample,
                                                            int* removed);
BRENFOLD_API int OPTCRV__curvsamp_clean_neighborhoods_of_kind(const double* tols, int mode, int kind,
                                                              curvsamp_s* sample, int* removed);
// Kind 0, 1 or 2 one pass; any other kind 0 then 1, and 210 also 2.
BRENFOLD_API int OPTCRV_curvsamp_clean_neighborhoods_of_pts(const double* tols, int mode, int kind,
                                                            curvsamp_s* sample, int* removed);
// A corner and its coincident twin with parallel tangents (tols[2] degrees)
// become one regular slot. Returns 0, or 1 after a caught failure.
BRENFOLD_API int OPTCRV_curvsamp_remove_fake_double_corners(const double* tols, curvsamp_s* sample, int* removed);
// Doubles the break slots of kind 0, 1 or both (10) so that each side has a
// slot with its own derivatives; curve may be null.
BRENFOLD_API void OPTCRV_curvsamp_repeat_breaks(OZ_CURVE_struct_s* curve, const double* tols, int kind,
                                                curvsamp_s* sample);
BRENFOLD_API void OPTCRV__curvsamp_repeat_break(OZ_CURVE_struct_s* curve, const double* tols, int slot,
                                                curvsamp_s* sample);
BRENFOLD_API bool OPTCRV__parms_are_distinct(int count, const double* parms);

// Point sets of outside callers: lopsided points removed with the map of
// survivors; a sample filled in from points (mode 100 p + 10 l + d); a
// polygon reduced keeping its break points.
BRENFOLD_API void OPTCRV_remove_lopsided_pts(int n, const Vorn::Math::Point3* points, const double* parms, double tol,
                                             double match_tol, int want_map, int* n_out,
                                             Vorn::Math::Point3** points_out, double** parms_out, int** map_out);
BRENFOLD_API void OPTCRV_curvsamp_fillin_from_pts(int n, const Vorn::Math::Point3* points, const int* codes,
                                                  const double* parms, int mode, curvsamp_s** sample);
BRENFOLD_API void OPTCRV_sift_polygon_3d(const double* tols, int* n, Vorn::Math::Point3** points, int** codes,
                                         double** parms);

}  // extern "C"
