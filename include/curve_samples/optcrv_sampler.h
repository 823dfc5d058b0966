#pragma once
// Sampling curves into samples: the adaptive sampler of one parameter
// interval (each span within an angle, a chord height and a chord length),
// its retry wrapper, the slot writer, and the entry points that sample whole
// curves and B-curves piece by piece between their real breaks.
//
// Sampling status of a sample: 0 it reaches the end parameter, 1 it stopped
// at an infinite curvature between its last two spans, 2 it stopped early
// (a degenerate evaluation or the slot limit).

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/curve.h"

extern "C" {

// The sampler of [t_start, t_end] with three attempts, the chord limit five
// times longer each time. stop must be null. reduce non-zero reduces the
// result. *sample is reset and reused when given. 670156 "The call to
// OPTCRV__ask_discrete_c2_crv_geom failed." after three failed attempts.
BRENFOLD_API void OPTCRV_ask_discrete_c2_crv_geom(OZ_CURVE_struct_s* curve, double t_start, double t_end, void* stop,
                                                  const samplmts_s* limits, int reduce, int derivative_order,
                                                  int side_level, curvsamp_s** sample);
// One attempt: 0 when it ran to an end (status in the sample), 1 when it
// caught and reported a failure.
BRENFOLD_API int OPTCRV__ask_discrete_c2_crv_geom(OZ_CURVE_struct_s* curve, double t_start, double t_end, void* stop,
                                                  const samplmts_s* limits, int reduce, int derivative_order,
                                                  int side_level, curvsamp_s** sample);
// The span test from start to candidate: the code (0 or the limit flags
// -100 chord, -10 angle, -1 height, summed; positive for a degenerate
// evaluation: 1 start tangent, 2 chord, 3 infinite curvature, 4 candidate
// tangent) and the sign (1 too far, -1 too near, 0 on target). start and
// candidate may be re-evaluated just beyond a degenerate parameter.
BRENFOLD_API int OPTCRV__target_function_sign(OZ_CURVE_struct_s* curve, double t_end, evalcurv_s* start,
                                              double* start_speed, double* start_curvature, evalcurv_s* candidate,
                                              const samplmts_s* limits, double* candidate_speed,
                                              double* candidate_curvature, int* sign);
// Writes an evaluated point into a slot: placement -1 appends (growing by 20;
// 674028 "Too many sampled points. Try higher Modeling Tolerance." at 4000
// slots), -2 the slot nearest the point, else that slot. The surface point,
// side status and the six extra doubles (side vectors 1 and 2) go where the
// sample holds them. 670156 "Something went wrong in setting
// placement_index.", "Placement_info value out of bounds.", "Incompatible
// input side info.".
BRENFOLD_API void OPTCRV_curvsamp_store_pt_data(evalcurv_s* point, int placement, int break_code,
                                                evalsurf_s* surface_point, int side_status, const double* extra,
                                                curvsamp_s* sample);
// Chord limit of a span: min(chord_limits[0], chord / 2) for a span whose
// chord lies on the curve within the deviation limit and is at least twice
// chord_limits[1] long, else chord_limits[0].
BRENFOLD_API void OPTCRV_set_chord_step_limit(OZ_CURVE_struct_s* curve, const double span[2],
                                              const double chord_limits[2], samplmts_s* limits);

// The procedural sampler: limits = {chord limit, 5 times the join distance,
// deviation limit}; a B-curve piece by piece between its C0 and C1 knots, any
// other curve in one piece; end codes by the end-continuity rule. The new
// sample is the caller's.
BRENFOLD_API void OPTCRV_ask_discrete_proc_curve(OZ_CURVE_struct_s* curve, int derivative_order, const double* limits,
                                                 curvsamp_s** sample);
// The road by which clients sample a curve: the procedural sampler with the
// limits of a tolerance vector, up to three reduction passes of the type (a
// negative type none), lopsided points removed when lopsided is 1; the
// sample's geom holds the curve record. spare arguments are not read.
// "Curve is missing." (670156) for a null curve.
BRENFOLD_API void OPTCRV_ask_discrete_curv_with_post_process(OZ_CURVE_struct_s* curve, int spare, int derivative_order,
                                                             int reduction_type, int lopsided, int spare_2,
                                                             const double* tols, curvsamp_s** sample);
// The procedural sampler of a curve entity.
BRENFOLD_API void OPTCRV_ask_discrete_curve(tag_t curve, int derivative_order, const double* limits,
                                            curvsamp_s** sample);
// The same handing over plain arrays (SM_free): with derivative order 1 and
// the reduction of limits[3] (0 or less none, 11 type 1, other type 0), and
// for a record with order 0 and no reduction.
BRENFOLD_API void OPTCRV_ask_discrete_curve_rova(tag_t curve, const double* limits, int* count,
                                                 Vorn::Math::Point3** points, double** parameters, int** codes);
BRENFOLD_API void OPTCRV_ask_discrete_proc_rova(OZ_CURVE_struct_s* curve, const double* limits, int* count,
                                                Vorn::Math::Point3** points, double** parameters, int** codes);

}  // extern "C"
