#pragma once
// B-curve data of a curve entity.

#include "foundry/types.h"
#include "reckon/bcurve.h"

extern "C" {

// A copy of the B-curve data of a B-curve entity (part units; the caller
// frees it with ev0952), or null when the entity holds no B-curve.
BCURVE_DATA* ev091u(tag_t curve);

}  // extern "C"
