#pragma once
// A B-surface record with its u and v exchanged.

#include "reckon/surface.h"

extern "C" {

// A new record (ev4350) of the same surface with u and v exchanged: the
// pole grid transposed, orders, knot vectors and periodic flags swapped.
// Null for a null or incomplete record.
BSURF_DATA* FFU_swap_uv_of_bsurf(const BSURF_DATA* data);

}  // extern "C"
