#pragma once
// Curve services of the feature core: the curve a feature evaluates for a
// curve reference, the objects behind reference identifiers, and planarity
// of curves. Curves are tags the evaluator reads (reckon/entity.h): kernel
// curves and edges, or curve entities; lengths are in part units.

#include "featurebase/references.h"

extern "C" {

// The curve a feature uses for a reference: for an edge reference, its
// curve snapshot for the record (null: the one made for no record, see
// featurebase/references.h); without one, a new snapshot when create is set,
// else the edge the reference resolves to; for any other tag with a curve,
// the tag itself. parameter (a tolerance, -1.0 or 0.0 as callers pass it)
// does not change the answer. Returns 0 when there is no curve; *error (may
// be null) is 0, or the code of a snapshot that create could not make.
tag_t CMP_ask_curve_snapshot(tag_t reference, Vorn::FEATURE_RECORD* record, bool create, double parameter,
                             int* error);
// False when the curve (an entity, or an edge reference through the
// features of its label) comes from a feature later in the history than the
// record; true otherwise, also for a record not yet in the history.
bool CMP_check_time_stamp(tag_t curve, Vorn::FEATURE_RECORD* record);
// The reference object of an identifier (its tag), null for anything else.
Vorn::CM_reference* CMP_ask_cm_object(tag_t identifier);
// Kernel edge of an edge reference, 0 when it does not resolve.
int CMP_ask_edge_of_eref(Vorn::EDGE_REFERENCE* eref);
// Makes the curve snapshot of an edge reference for the record (null: for
// no record) from the edge it resolves to, running the way of the edge; a
// snapshot it already has is refreshed from the edge (keeping its sense) and
// woken. flag is accepted as callers pass it.
// Codes: 0; FEATBASE_ERR_no_edge (no edge reference, or no edge: nothing
// changed).
int CMP_create_snapshot(Vorn::CM_reference* reference, Vorn::FEATURE_RECORD* record, bool flag);
// Deletes the reference's snapshot for the record (EREF_delete_snapshot);
// anything but an edge reference is ignored.
void CMP_delete_snapshot(Vorn::CM_reference* reference, Vorn::FEATURE_RECORD* record);
// Refreshes every snapshot of the record: one whose reference still resolves
// takes the edge's curve, running the way the snapshot ran (written only when
// it changed), and each sleeps
// while the record is suppressed and is awake otherwise. Returns how many
// snapshots took a new curve.
int CMP_fix_up_frec_snapshot(Vorn::FEATURE_RECORD* record);
// The same refresh for callers that name a curve tolerance (part units):
// snapshots are exact copies of their edges' curves, so the tolerance and
// flags are accepted and the refresh is CMP_fix_up_frec_snapshot's. Codes:
// 0 (the refreshed count is not reported).
int CMP_fix_up_frec_snapshot_tol(Vorn::FEATURE_RECORD* record, logical all, logical wake, double tolerance);
int CMP_snapshot_set_curve_tol(Vorn::FEATURE_RECORD* record, logical all, double tolerance);

// 1 when the curves lie in one plane within 1e-5 (collinear curves included).
int CMP_ask_curves_coplanar(int n_curves, const tag_t* curves);
// The same within the given distance tolerance (part units).
int CMP_ask_curves_coplanar_tol(int n_curves, const tag_t* curves, double tolerance);
// 1 when the curves span one plane within 1e-5: its unit normal, oriented so
// that the curves, followed in order, turn counter-clockwise about it (a
// circle runs counter-clockwise about its plane normal), and a point of it.
// 0 for curves that are collinear, not coplanar, or not curves; outputs
// then untouched.
int CMP_find_planar_normal(int n_curves, const tag_t* curves, double normal[3], double point[3]);
// The same within the given distance tolerance (part units).
int CMP_find_planar_normal_tol(int n_curves, const tag_t* curves, double tol, double normal[3], double point[3]);

// 1 when each of the n curves, in the order given, meets the next within the
// tolerance at one of their ends (one curve passes); 0 otherwise or when a
// tag has no curve.
int CMP_ask_curves_continuity(int n_curves, const tag_t* curves, double tolerance);
// The flow of each curve along the chain they make in the order given: 1
// forward, -1 reversed; all turned for a reversed chain. *flows is a new
// array of n entries (SM_free). Codes: 0; CMP_ERR_no_strings;
// CMP_ERR_not_a_curve (nothing made).
int CMP_ask_guide_flow(int n_curves, const tag_t* curves, logical closed, logical reversed, double tolerance,
                       int** flows);
// Which end of the curve lies within the tolerance of the point: 1 its
// start, 2 its end (the nearer when both do), 0 neither or no curve.
int CMP_ask_connection_with_curve(const double point[3], tag_t curve, double tolerance);

}  // extern "C"
