#pragma once
// Curve utilities on evaluator records.

#include "foundry/types.h"
#include "reckon/curve.h"

extern "C" {
// The point lies on the curve within the distance tolerance: mode 1 on the
// curve taken whole (lines unbounded, arcs as full circles), otherwise on
// the curve within its range.
logical CRV_is_point_on_curve(const OZ_CURVE_struct_s* curve, const double point[3], int mode);

// The first curve lies on the second within the tolerance: points spread over
// its range all have a foot on the second curve (within its range) that
// close. False for a tag without a curve.
logical CRV_are_curves_overlap(tag_t first, tag_t second, double tolerance);

// As PX_intersect_edge_and_face with the curve extended: a line both ways
// across the modelling space, an arc to its whole circle; other curves are
// taken over their own range. The parameter of a point on a line's
// extension lies outside the curve's range; on a circle it is the angle in
// [start, start + 2 pi).
int CRV_int_ext_curve_and_face(tag_t curve, tag_t face, const double help[3], double point[3], double* t,
                               double uv[2]);
}
