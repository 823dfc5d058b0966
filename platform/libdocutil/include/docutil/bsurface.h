#pragma once
// Kernel B-surfaces of B-surface data (part units).

#include "reckon/surface.h"

extern "C" {

// A new kernel B-surface with the data's poles in kernel units, knots and
// weights. *errors counts what the kernel refused (0 when made). Codes: 0
// with *surface set; the kernel's error, *surface 0.
int pxbss1(const BSURF_DATA* bs, int* surface, int* errors);

}  // extern "C"
