#pragma once
// A closed curve whose closing point is moved to an extreme point.
#include "brenfold_export.h"
#include "foundry/types.h"
#include "optcrv_types.h"
extern "C" {
// A closed B-curve entity restarted at the extreme slot of its sample (the
// smallest x, then y, then z): *curve becomes a new entity (the input stays
// as it was) and *moved 1; nothing changes when that slot is already an end
// within tols[1] or the curve is no B-curve. mode and tols[0] are accepted
// as callers pass them.
BRENFOLD_API void ARC_SPLINE_make_closing_pt_an_extreme_pt(tag_t* curve, curvsamp_s* sample, int mode,
                                                           const double tols[2], int* moved);
}  // extern "C"
