#pragma once
// Independent copies of curves and curves joined end to end.

#include "foundry/types.h"

extern "C" {
// A new plain curve entity of the curve's geometry in the curve's part
// (lines and arcs stay so, other curves become splines); 0 without a curve.
tag_t GEN_VXTPAD_curve_copy(tag_t curve);
// The copy, asleep.
tag_t GEN_VXTPAD_curve_copy_asleep(tag_t curve);
// One spline through the connected curves, each taken in the direction that
// continues the chain within distance. Returns 0 with *out the new curve, or
// 2 (*out 0) when they do not connect. option is accepted and not read.
int GEN_VXTPAD_combine_curves(int count, const tag_t* curves, int option, double distance, tag_t* out);
}
