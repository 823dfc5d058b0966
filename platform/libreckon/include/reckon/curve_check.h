#pragma once
// The check of a curve before it is joined or bridged.

#include "foundry/types.h"

extern "C" {

// *status 0 for a curve that can be used; 1 for a tag without a curve; 2
// for a degenerate curve: one whose points all lie within the modelling
// distance tolerance (srfc1[0]) of its start, or one that cannot be
// evaluated over its range.
void em05(tag_t curve, int* status);

}  // extern "C"
