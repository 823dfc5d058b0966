#pragma once
// Geometry of styled-sweep sections: the reference frame of a section curve
// and the placing of a section about a point of it.

#include "reckon/curve.h"

extern "C" {

// Reference frame (rows x, y, z) of a section curve that spans a plane: z
// the normal of its best plane, signed like the start tangent x the chord, x
// the unit chord from start to end in that plane (with two_guide set, or
// when the chord is longer than the distance tolerance; else the longest
// axis of the curve's box), y = z x x. Answers 1 with the frame, or 0
// (frame untouched) for a null argument, a straight or point-like curve or a
// failed evaluation.
int STYSWEEP__get_cv_ref(const OZ_CURVE_struct_s* curve, int two_guide, double frame[9]);

// The section moved rigidly so that its point at parameter t lies at origin
// and its reference frame's normal (for a straight section the direction
// perpendicular to it nearest to axis) lies along axis, its x axis turned as
// little as the move allows. tolerances: distance, angle (degrees). A new
// B-curve record (the caller frees it, evcrvf), or null for a null argument,
// a zero axis, an axis along a straight section or a failed evaluation.
OZ_CURVE_struct_s* STYSWEEP_clay_orient_cv_sec(const OZ_CURVE_struct_s* curve, double t, const double origin[3],
                                               const double axis[3], const double tolerances[2]);
}
