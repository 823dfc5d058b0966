#pragma once
// The knots at which a B-curve really loses position or tangent continuity,
// and the curve services the knot search relies on: counts of C0 and C1
// knots, curve entities of records, the reset of false corners of a
// curve's sample.

#include "brenfold_export.h"
#include "curve_samples/optcrv_types.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"

extern "C" {

// Break list of a B-curve (type 9) or an isoparametric curve of a B-surface
// (type 11): KNOT_DATA {parameter, kind} with kind 3 a C0 knot or an end of
// an open curve, 2 a C1 knot next to a straight side (mode 1 only), 1 a
// smooth knot between straight sides or the ends of a curvature-continuous
// closed curve; straight runs consolidated to their ends. copy non-zero
// also hands out the knot vector (10 or more: consolidate with the exact
// span test). tols = {distance, angle, straight curvature}. Both arrays are
// new (SM_free). 670156 "Input surface is not of b-spline type.", "Lower or
// higher i failed; something is wrong with the bcurve knots.".
BRENFOLD_API void OPTCRV_ask_c0_and_c1_knots(OZ_CURVE_struct_s* curve, int mode, int copy, int eval_kind,
                                             const double* tols, int* knot_count, double** knots, int* break_count,
                                             KNOT_DATA** breaks);

// Distinct knots strictly inside the range of a B-curve entity whose
// continuity order (order - multiplicity - 1) is 0 or below (1 or below
// with c1 = 1); 0 for tag 0 or a curve that is no B-curve.
BRENFOLD_API int OPTCRV_count_c0_and_c1_knots(tag_t curve, int c1);
// A new curve entity of the record (converted to a B-curve within tol when
// it is none); 0 when none could be made.
BRENFOLD_API tag_t OPTCRV_ask_tag_from_curve_geom(OZ_CURVE_struct_s* curve, double tol);

}  // extern "C"
