#pragma once
// Building samples from arrays and simple samples, combining and reversing
// them, and adding slots: copies of other slots, curve points at
// parameters, evaluated points placed by position, closest curve points,
// breaks at 3D points and artificial breaks. Insertion statuses: 1 a new
// slot, -1 an existing slot overwritten, 0 nothing changed.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// A simple sample of count slots taking over (take 1) or copying the
// arrays; parameters and codes may be null. "The input xyz_pts_ptr is
// NULL." (670156).
BRENFOLD_API void OPTCRV_simple_curvsamp_from_arrays(int take, int count, Vorn::Math::Point3** points,
                                                     double** parameters, int** codes,
                                                     OPTCRV_simple_curvsamp_s** simple);
// A sample of order 0 from a simple sample: chord-length parameters and
// codes (2 inside, ends 0, or 2 for a closed polygon) where it has none.
// "The input structure is NULL.".
BRENFOLD_API void OPTCRV_curvsamp_from_simple(int take, OPTCRV_simple_curvsamp_s** simple, curvsamp_s** sample);
// Joins count samples end to start (each consumed; a component not longer
// than the join distance only moves the last slot, which becomes a corner);
// junction codes from codes or each sample's first slot.
BRENFOLD_API void OPTCRV_curvsamp_combine(int count, curvsamp_s** samples, const int* codes, int reparametrise,
                                          const double* join_distance, curvsamp_s** sample);
BRENFOLD_API void OPTCRV_curvsamp_combine_components(int count, curvsamp_s** samples, const int* codes,
                                                     int reparametrise, const double* join_distance,
                                                     curvsamp_s** sample);
// Reverses the slot order in place: parameters mirrored and tangents
// negated, or (use_curve) taken from the curve entity run the other way;
// side vectors negated by extra_kind (1, 2 or 12). Returns 0, or 1 after a
// caught failure.
BRENFOLD_API int OPTCRV_curvsamp_reverse(int use_curve, curvsamp_s* sample, int extra_kind);
// Inserts a copy of a slot of another sample at to_index (last + 1
// appends).
BRENFOLD_API void OPTCRV_curvsamp_insert_slot(int reparametrise, int from_index, curvsamp_s* from_sample,
                                              int to_index, curvsamp_s* to_sample);
// The curve point at t as a new slot, or onto a slot within distance.
BRENFOLD_API void OPTCRV_curvsamp_insert_by_parm(OZ_CURVE_struct_s* curve, double t, double distance,
                                                 curvsamp_s* sample, int* status, int* slot);
// An evaluated point placed by its position.
BRENFOLD_API void OPTCRV_curvsamp_insert_eval_pt(evalcurv_s* point, int code, evalsurf_s* surface_point,
                                                 int side_status, const double* extra, double tolerance,
                                                 curvsamp_s* sample, int* status, int* slot);
// Writes the curve point at t (or the closest to point) into the sample's
// slot at that parameter unless its code is below min_code. Returns 0, or 1
// after a caught failure.
BRENFOLD_API int OPTCRV_curvsamp_insert_eval_at_closest_slot(tag_t curve, int min_code, const double* extra, int code,
                                                             int at_parameter, double tolerance, double point[3],
                                                             double* t, curvsamp_s* sample, int* on_slot, int* slot,
                                                             int* placed);
// Breaks of code at the 3D points: on slots (lowering their codes) or
// inserted between slots. Returns 0, or 1 after a caught failure.
BRENFOLD_API int OPTCRV_curvsamp_insert_breaks_at_3d_pts(double tolerance, int count, const Vorn::Math::Point3* points,
                                                         int code, curvsamp_s* sample, int* at_slots);
// Breaks of code so that no stretch between breaks spans more than the gap
// of slots: over the whole sample after clearing its breaks, over a range,
// or between each pair of existing breaks (returns 0, or 1 after a caught
// failure). "Invalid input." (670156) for a null sample.
BRENFOLD_API void OPTCRV_curvsamp_insert_artificial_breaks(int gap, int code, curvsamp_s* sample);
BRENFOLD_API int OPTCRV_curvsamp_insert_artificial_breaks_2(int clear, const int range[2], int min_gap, int max_gap,
                                                            int code, curvsamp_s* sample);
BRENFOLD_API int OPTCRV_curvsamp_insert_artificial_breaks_3(int min_gap, int max_gap, int code, curvsamp_s* sample);

}  // extern "C"
