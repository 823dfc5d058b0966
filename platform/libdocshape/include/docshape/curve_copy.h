#pragma once
// Independent copies of curves as plain curve entities.

#include "foundry/types.h"

extern "C" {
// A new plain curve entity of the curve's geometry in the curve's part
// (lines and arcs stay so, other curves become splines); 0 without a curve.
tag_t GEN_VXTPAD_curve_copy(tag_t curve);
}
