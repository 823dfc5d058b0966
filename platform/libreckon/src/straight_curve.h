#pragma once
// Curve records whose point moves linearly with their parameter, for the
// closed forms of their feet and plane cuts.

#include "reckon/curve.h"

#pragma GCC visibility push(hidden)

namespace reckon_detail {

// C(t) = a + (t - t0) v over the record's limits [lo, hi].
struct StraightCurve {
  double a[3];
  double v[3];
  double t0;
  double lo, hi;
};

// A line record, or a B-curve whose poles lie evenly along a segment (each
// where the line has its Greville abscissa, every weight the same, the ends
// clamped): false for any other curve or one of no length.
bool straight_curve(const OZ_CURVE_struct_s* curve, StraightCurve* out);

// The parameter of the point's foot on a straight curve: the projection on
// its line kept within the limits. The squared distance is convex along a
// line, so this is the global foot, and the local one from any start.
double straight_foot(const StraightCurve& line, const double point[3]);

}  // namespace reckon_detail

#pragma GCC visibility pop
