#pragma once
// Edits and queries of B-curve data, and B-curve records made by hand.
//
// Functions that make data return new records (ev0952 frees them); functions
// that edit work in place and keep the record's address. Parameters and
// knots are never normalised unless a function says so.

#include <stddef.h>

#include "reckon/bcurve.h"
#include "reckon/curve.h"

#ifdef __cplusplus
extern "C" {
#endif

// Labelled allocation of blocks that become parts of records (the label is
// the caller's name for the block; records free their blocks themselves).
// evfree frees a block that did not become part of a record.
void* evallo(size_t bytes, const char* label);
void evfree(void* block, const char* label);

// B-curve data from header {num_poles, order, periodic}, taking over knots
// and homogeneous poles (allocated with evallo or SM_alloc). Null, the
// arrays left with the caller, for data BCEV_from_nurb refuses.
BCURVE_DATA* ev091p(const int header[3], double* knots, double* poles);

// Wraps data as a curve record (type 9) without copying; the flag word of
// the data is kept and a periodic curve gives a periodic record. evcrvf
// frees record and data, ev0951 the record only (of such a wrapped record:
// line, arc and conic records hold their data in their own block).
OZ_CURVE_struct_s* ev09p1(BCURVE_DATA* data);
void ev0951(OZ_CURVE_struct_s* record);

// Deep copy of a record (an isoparametric record becomes its B-curve).
OZ_CURVE_struct_s* ev_copy_curve(const OZ_CURVE_struct_s* curve);

// Transformed copy: every point p (a row vector) becomes p M + t, with M
// nine values row by row. Lines, arcs and conics stay of their type; kernel
// and isoparametric records become B-curves. Null for a null record or a
// singular M.
OZ_CURVE_struct_s* evcrvx(const OZ_CURVE_struct_s* curve, const double matrix[9], const double translation[3]);

// B-curve data of a record over its range (exact for lines, arcs and
// conics); direction -1 reverses it. *error 0, or 1 (null returned) for a
// null record or a failed conversion.
BCURVE_DATA* em0960(const OZ_CURVE_struct_s* curve, int direction, int* error);

// The clamped piece over [t0, t1] (t0 < t1 within the range). Null for a
// null record or an empty or outside interval.
BCURVE_DATA* em0941(const BCURVE_DATA* data, double t0, double t1);

// Gives count B-curves of one order common knots: each is first mapped
// linearly onto the first curve's range, then every knot of any curve is
// inserted into the others up to its highest multiplicity. Returns 0, or 1
// (curves unchanged) for a null curve, count < 1 or different orders.
int em4322(BCURVE_DATA** curves, int count);

// Inserts value multiplicity times (the shape stays). Returns 0, or 1 for a
// null record, a value outside the range or a multiplicity below 1.
int bc_add_m_knot(BCURVE_DATA* data, double value, int multiplicity);

// Reverses in place over the same range: P'(t) = P(a + b - t).
void bc_rev_dir(BCURVE_DATA* data);

// Axis box {x min, y min, z min, x max, y max, z max} of the curve over
// [range[0], range[1]]. Returns 0, or 1 for a null argument or an empty range.
int bc_xyz_box(const BCURVE_DATA* data, const double range[2], double box[6]);

// Parameters where the curve is at most C0 (distinct knots of multiplicity
// order - 1 or more inside the range) with both ends of the range, in
// increasing order, into breaks (room for num_poles + order values).
// Returns their count (0 for null data).
int find_c0_breaks(const BCURVE_DATA* data, double* breaks);

// True when the tangents on both sides of t agree: 1 - cos(angle) below
// closeness. A parameter inside a span is always G1.
int bc_is_g1_at(const BCURVE_DATA* data, double t, double closeness);

// Repairs kinks whose 1 - cos(angle) is below closeness at the curve's C0
// breaks: the two poles beside each such break turn onto the mean tangent,
// keeping their distances. Returns the number of breaks repaired.
int bc_mk_g1_with_tol(BCURVE_DATA* data, double closeness);

// Periodic form of a closed B-curve (first and last point within
// tolerance): a periodic B-spline of the curve's order (at least 3) on
// uniform knots over the curve's range that interpolates it at as many
// parameters, with more spans (up to 800) until it lies within tolerance of
// the curve between them. *status 0 with a new record, 1 (null) when the
// curve is not closed or the fit fails, 2 (null) when no fit meets the
// tolerance. mode is accepted as callers pass it.
BCURVE_DATA* BSRF_mk_bc_period(const BCURVE_DATA* data, int mode, double tolerance, int* status);

// Periodic form of a closed clamped B-curve: its ends must meet within
// tolerances[0] and its end tangents agree within angle (degrees); the
// periodic fit keeps within the smallest positive of the four distances.
// *status and the record as BSRF_mk_bc_period; 1 (null) also for a corner at
// the closing point. mode is passed on.
BCURVE_DATA* BCEV_make_bcurve_periodic_uw(const BCURVE_DATA* data, int mode, const double tolerances[4],
                                          double angle, int* status);

// End conditions of a B-curve at the two ends of its range: seven doubles
// per end, start first: the unit tangent, the curvature vector
// (C'' - (C'' . T) T) / |C'|^2 and the speed |C'|. Returns 0, or -2 (all
// fourteen zero) for null arguments or a speed below 1e-10 at either end.
int BSRF_cal_bc_end_cnd(const BCURVE_DATA* data, double conditions[14]);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Joins count clamped pieces in order, piece i running over [joints[i - 1],
// joints[i]] of the result (joints[-1] = 0; joints increasing, the last 1).
// Consecutive ends must meet within tolerance. *status 0 with a new record
// on [0, 1], else 1 and null.
BCURVE_DATA* bc_jnt_2(int count, BCURVE_DATA* const* pieces, double tolerance, const double* joints, int* status);

// Joins count clamped pieces in order into one on [0, 1], each taking the
// share of the parameter its control polygon has of their length;
// consecutive ends must meet within distance. The angle (degrees) is
// accepted as callers pass it: kinks are kept. *status 0 with a new record,
// else 1 and null.
BCURVE_DATA* BSRF_join_bcs(int count, BCURVE_DATA* const* pieces, double distance, double angle, int* status);

// Joins two B-curves whose end and start meet within tolerance into one on
// [0, 1], each keeping its share of the parameter length. The three flags are
// accepted as callers pass them. Null when they do not meet.
BCURVE_DATA* BSRF_join_2_bcv(const BCURVE_DATA* first, const BCURVE_DATA* second, int flag1, int flag2, int flag3,
                             double tolerance);

// Cuts a curve record at its C0 breaks: *n_breaks parameters (the ends
// included) into a new array and n_breaks - 1 B-curve records into another
// (both SM_alloc'd; the caller frees the records with evcrvf and the arrays
// with SM_free). Returns 0, or 1 (outputs null, 0) for a null record or a
// failed conversion.
int ev_bk_cv_at_c0(const OZ_CURVE_struct_s* curve, int* n_breaks, double** breaks, OZ_CURVE_struct_s*** pieces);

#ifdef __cplusplus
}
#endif
