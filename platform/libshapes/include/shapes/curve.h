#pragma once
// Curve services of the geometry library: positions along a curve by arc
// length. Curves are tags the evaluator reads (reckon/entity.h).

#include "foundry/types.h"

extern "C" {

// Parameter of the curve at percent per cent of its arc length from the
// start of its parameter range (0 the start, 100 the end; values outside
// are clamped). flag and reserved are accepted as callers pass them (false,
// 0). A tag without a curve, or a curve of no length, gives the start of its
// range (0.0 without a curve).
double CURVE_ask_para_from_perc_value(tag_t curve, double percent, bool flag, int reserved);

}  // extern "C"
