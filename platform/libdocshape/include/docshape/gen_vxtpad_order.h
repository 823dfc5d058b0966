#pragma once
// Ordering of curve entities into one connected sequence.

#include "foundry/types.h"

extern "C" {

// Reorders count curves in place so that each starts or ends within tol of
// where the previous one ends, beginning at an open end when the curves do
// not close. mode is accepted and not read. *reverse (may be null) receives
// a new array (SM_free) with 1 for each curve (in the new order) that runs
// against the sequence; *replacement (may be null) is 0: the curves stay as
// they are. Returns 0, or 1 (tags unchanged, *reverse null) when a curve has
// no curve or the curves do not connect.
int GEN_VXTPAD_order_curves(double tol, int count, tag_t* tags, int mode, int** reverse, tag_t* replacement);

}  // extern "C"
