#pragma once
// A curve projected onto a body along the body's normals.

#include "brenfold_export.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"

#ifdef __cplusplus
extern "C" {
#endif

// The curve imprinted on the body (along the vector when along_vector is
// set, again along the reversed vector when nothing results; else along the
// body's normals) and its new edges joined from the end nearest to point
// into one new B-curve running with the spine curve2; the imprint is rolled
// back in every case, so the body stays as it was. Without curve2 the curve
// is its own spine, without point its start is the reference. tolerances
// holds the distance (part units) and the angle tolerance. Null with *ifail
// 1 (no kernel curve of the curve, or missing input), 2 (the imprint
// failed), 24 (no edge made) or 25 (the edges do not join); *ifail 0 with
// the curve.
BRENFOLD_API BCURVE_DATA* SFLANGE_project_curve_to_body(int body, OZ_CURVE_struct_s* curve, OZ_CURVE_struct_s* curve2,
                                           bool along_vector, double* const vector, double* const point,
                                           double* tolerances, int* ifail);

#ifdef __cplusplus
}
#endif
