#pragma once
// Joining chains of curves into one B-curve: the service every subsystem
// that joins curves calls.
//
// The curves are given in chain order; each may run either way. Tolerances
// are two doubles: {distance (part units), angle (degrees)}. The distance
// bounds the gap at every joint; the angle only decides whether a joint is
// smooth. Join types: 1 piecewise cubic polynomial, 2 general B-spline, 3
// piecewise quintic polynomial.
//
// Result codes:
//    0  joined
//    1  a curve failed the curve check (degenerate); checked for n above 1
//    2  an allocation, a curve load or the join itself failed
//    3  the senses are inconsistent: a middle curve would run both ways
//    4  no curves
//    5  a gap above the distance tolerance
//    6  no curve of the join type lies within the distance tolerance
//    9  a join type other than 1, 2 or 3 (nothing is loaded)
//   10  nothing was made (a single curve that already has the type's form)
// Raised errors (a user abort, a kernel failure the host raises while a
// curve loads) pass on; the chain record is freed on every path.

#include "brenfold_export.h"
#include "docutil/join.h"
#include "foundry/types.h"
#include "reckon/bcurve.h"

extern "C" {

// Fills the zeroed header with the chain: each curve loaded, its order, its
// sense and its joint status with the next curve. Returns *status: 0, or 1,
// 2, 3, 4 as above. The header is the caller's to free (CRV_JOIN_free), also
// when the status is not 0.
BRENFOLD_API int CRV_JOIN_allocate(int n, const double* tolerances, const tag_t* tags, JOIN_CURVES_HEADER* header,
                                   int* status);
// Frees every entry's curve and entry, the entry and point arrays, and the
// header itself (SM_ pool); null does nothing.
BRENFOLD_API void CRV_JOIN_free(JOIN_CURVES_HEADER* header);

// Joins the chain into one new curve entity: on 0 *curve holds it (its
// ownership passes to the caller; the inputs are untouched), else 0.
// *not_smooth (may be null) is 1 when a joint is a corner or a spline input
// has a tangent break (set once the joints are measured, whatever the join
// routine then answers), else 0. Returns the code.
BRENFOLD_API int CRV_JOIN_create_joined_curve(int n, const tag_t* tags, int type, const double* tolerances,
                                              tag_t* curve, int* not_smooth);

// The joined B-curve data (the caller frees it with ev0952), or null with
// *code set. Type 2 joins at the modelling tolerance. For n above 1 and a
// curve made, *joint_params gets the n - 1 knots of the joined curve at the
// joints (SM_alloc'd, the caller frees it), or null when a joint could not
// be placed on it. *flags: 1 for a corner or a spline's tangent break, plus
// 2 when the joint parameters are missing.
BRENFOLD_API BCURVE_DATA* CRV_JOIN_create_joined_curve_1(int n, const tag_t* tags, int type,
                                                         const double* tolerances, double** joint_params,
                                                         int* flags, int* code);

// Sorts the curves into chains within the distance tolerance and joins each
// chain (a chain that makes nothing is copied): *curves gets *count new curve
// entities, closed chains first (a persistent array the caller frees with
// SM_free). Returns 0; 3 when the curves form no chain; otherwise the first
// failing join's code, with *count the curves made before it.
BRENFOLD_API int CRV_JOIN_auto_join_curves(int n, const tag_t* tags, int type, const double* tolerances,
                                           int* count, tag_t** curves);

// The same two calls with the curve-fit algorithm version raised to 3 for
// their duration when it is lower.
BRENFOLD_API int CRV_JOIN_cre_v17_joined_cv(int n, const tag_t* tags, int type, const double* tolerances,
                                            tag_t* curve, int* not_smooth);
BRENFOLD_API int CRV_JOIN_auto_v17_join_cvs(int n, const tag_t* tags, int type, const double* tolerances,
                                            int* count, tag_t** curves);

}  // extern "C"
