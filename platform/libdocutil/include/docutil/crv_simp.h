#pragma once
// Simplification of a curve into line and arc entities.

#include "foundry/types.h"

extern "C" {

// Replaces the curve (part units) by a tangent-continuous run of line and
// arc entities of the work part that stays within tol of it, in the curve's
// direction. *tags is a new array (SM_free) of *count entities. Returns 0,
// or 1 (*count 0, *tags null) when the tag has no curve or tol is not
// positive.
int CRV_SIMP_simplify_single_curve(tag_t curve, double tol, int* count, tag_t** tags);

}  // extern "C"
