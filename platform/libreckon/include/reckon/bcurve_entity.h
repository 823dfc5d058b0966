#pragma once
// Curve entities made from B-curve data.

#include "foundry/types.h"
#include "reckon/bcurve.h"

extern "C" {

// A new free curve entity (a kernel B-curve) of the data in part units; the
// data stay the caller's. defining and flag are accepted and not read.
// Returns the tag, or 0 when the data are null or refused.
tag_t BC_generate_eid(const void* defining, const BCURVE_DATA* data, int flag);

}  // extern "C"
