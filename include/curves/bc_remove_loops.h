#pragma once
// Self-intersection loops cut out of a planar curve.

#include "brenfold_export.h"
#include "foundry/types.h"

extern "C" {

// The curve without the loops its sample (in its best plane) makes: the
// points between a crossing of two spans and its return are dropped, the
// crossing kept as a corner, and the rest fitted within the distance
// sqrt(tol) (tol a squared length tolerance) as a new curve entity in
// *cleaned; 0 when there is no loop. The input stays as it was. *status 0,
// or 1 for a curve that cannot be sampled or refitted.
BRENFOLD_API void bc_remove_loops(tag_t curve, tag_t* cleaned, double tol, int* status);

}  // extern "C"
