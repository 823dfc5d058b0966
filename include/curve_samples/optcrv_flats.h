#pragma once
// Straightness of curve spans and flat stretches of samples.
//
// Span criteria: {distance, chord angle in degrees (callers pass 0.05),
// straight curvature, 3D step length, sagitta tolerance (1.2 distance),
// corner angle (15)}. Break lists are KNOT_DATA records {parameter, kind}
// with kind 3 a knot that stays a break.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"

extern "C" {

// Whether the span [t0, t1] is straight: its chord test passes (the
// curvature of its sagitta over its chord below that of crit[1] over the
// chord) and the sided curvatures right of t0, left of t1 and on both sides
// of samples interior parameters are all zero. Outputs may be null. Raises
// 670156 "The 1st / 2nd / 3rd call to OPTCRV_evaluate_sided_curv_derivs
// failed.".
BRENFOLD_API bool OPTCRV_ask_is_span_flat(OZ_CURVE_struct_s* curve, const double* crit, int samples, int method,
                                          double t0, double t1, int* zero_count, bool* start_zero, bool* end_zero,
                                          bool* sagitta_ok, double* sagitta, bool* chord_flat);
// The chord test alone: the curvature of the span's sagitta (samples points)
// over its chord below that of the angle over the chord.
BRENFOLD_API bool OPTCRV__span_is_flat_by_sagitta(OZ_CURVE_struct_s* curve, double angle, double t0, double t1,
                                                  int samples, double* curvature, double* sagitta);
// Every knot span (the first max_spans when positive) of a B-curve is flat;
// lines are, other curves are not. Raises 670156 "Lower or higher i failed;
// something is wrong with the bcurve knots." for knots that miss the range.
BRENFOLD_API bool OPTCRV_ask_are_all_spans_flat(OZ_CURVE_struct_s* curve, int max_spans, const double* tols);

// Whether a straight segment of at least 1 mm starts at record start of the
// break list and where it stops.
BRENFOLD_API bool OPTCRV__slot_is_start_of_flat(int exact, OZ_CURVE_struct_s* curve, int count,
                                                const KNOT_DATA* items, const int* codes, const double* tols,
                                                int samples, int start, int* stop);
// Rewrites the break list so that each straight run is held by its two
// ends; *items is replaced by a new array (the old one is freed).
BRENFOLD_API void OPTCRV__merge_flats_of_break_list(int exact, OZ_CURVE_struct_s* curve, int* codes,
                                                    const double* tols, int* count, KNOT_DATA** items);
// Whether the C0 knot at index turns no more than a C0 neighbour closer (by
// arc length) than length, one of the two by more than 15 degrees.
BRENFOLD_API bool OPTCRV__is_weaker_of_close_c0_knots(OZ_CURVE_struct_s* curve, double length, int index, int count,
                                                      const KNOT_DATA* breaks);

// Curvature thresholds from the size of an edge or kernel entity (1e-10
// when its box cannot be had), from an angle over a box diagonal.
BRENFOLD_API double OPTCRV_ask_flatness_tol_from_edge(tag_t edge, double factor);
BRENFOLD_API double OPTCRV_ask_curvature_from_angle_and_box(const double box[6], double angle);
BRENFOLD_API double OPTCRV_ask_flatness_tol_from_kv_entity(tag_t entity, double angle);
// Box of a kernel entity in kernel units ('p') or part units (any other).
// 670156 "The function VX_TOPOL_find_box failed.".
BRENFOLD_API void OPTCRV_ask_kv_entity_box_in_req_units(tag_t entity, char units, double box[6]);

// A straight stretch of a sample: its end slots (-1 unset), their
// parameters and points.
typedef struct OPTCRV_flat_s {
  int start;
  int end;
  double parms[2];
  double start_point[3];
  double end_point[3];
} OPTCRV_flat_s;

// The straight stretches of at least 1 mm between start and stop (either
// outside: the whole sample), criteria {distance, angle, deviation}; with
// mark the sample is rewritten so that each stretch is its two ends and a
// midpoint with one tangent (d1 needed). *count records filled of
// max_count ("More straight stretches were found than there is room
// for."). curve may be null: stretches are then judged by the slots.
BRENFOLD_API void OPTCRV_curvsamp_find_flats(OZ_CURVE_struct_s* curve, curvsamp_s* sample, const double* criteria,
                                             int start, int stop, int end_kind, int mark, int max_count, int* count,
                                             OPTCRV_flat_s* flats);
// The far end of the straight stretch from slot towards dir ('r' right,
// other left): slot itself when its first span fails, -1 when the curve is
// not straight on that side. criteria the six span criteria. "The input
// index value is not within acceptable range.".
BRENFOLD_API void OPTCRV_curvsamp_ask_end_of_flat(OZ_CURVE_struct_s* curve, curvsamp_s* sample, bool closed, char dir,
                                                  int eval_mode, const double* criteria, int slot, int* end_slot);

}  // extern "C"
