#pragma once
// Curve services of the feature core: the curve a feature evaluates for a
// curve reference, the objects behind reference identifiers, and planarity
// of curves. Curves are tags the evaluator reads (reckon/entity.h): kernel
// curves and edges, or curve entities; lengths are in part units.

#include "featurebase/references.h"

extern "C" {

// The curve a feature uses for a reference: for an edge reference, the edge
// it resolves to (this core keeps no copies of edges, so a reference whose
// edge has gone has no curve); for any other tag with a curve, the tag
// itself. record, create and parameter are accepted as callers pass them.
// Returns 0 when there is no curve; *error (may be null) is 0.
tag_t CMP_ask_curve_snapshot(tag_t reference, Vorn::FEATURE_RECORD* record, bool create, double parameter,
                             int* error);
// The reference object of an identifier (its tag), null for anything else.
Vorn::CM_reference* CMP_ask_cm_object(tag_t identifier);
// Kernel edge of an edge reference, 0 when it does not resolve.
int CMP_ask_edge_of_eref(Vorn::EDGE_REFERENCE* eref);
// The per-feature curve snapshot of an edge reference. This core keeps no
// copies of edges: the snapshot is the edge itself, so this only checks that
// the reference is an edge reference that resolves to an edge. record and
// flag are accepted as callers pass them. Codes: 0; FEATBASE_ERR_no_edge.
int CMP_create_snapshot(Vorn::CM_reference* reference, Vorn::FEATURE_RECORD* record, bool flag);

// 1 when the curves lie in one plane within 1e-5 (collinear curves included).
int CMP_ask_curves_coplanar(int n_curves, const tag_t* curves);
// 1 when the curves span one plane within 1e-5: its unit normal, oriented so
// that the curves, followed in order, turn counter-clockwise about it (a
// circle runs counter-clockwise about its plane normal), and a point of it.
// 0 for curves that are collinear, not coplanar, or not curves; outputs
// then untouched.
int CMP_find_planar_normal(int n_curves, const tag_t* curves, double normal[3], double point[3]);
// The same within the given distance tolerance (part units).
int CMP_find_planar_normal_tol(int n_curves, const tag_t* curves, double tol, double normal[3], double point[3]);

}  // extern "C"
