#pragma once
// Kernel B-surfaces of B-surface data (part units).

#include "reckon/surface.h"

extern "C" {

// A new kernel B-surface with the data's poles in kernel units, knots and
// weights. *errors counts what the kernel refused (0 when made). Codes: 0
// with *surface set; the kernel's error, *surface 0.
int pxbss1(const BSURF_DATA* bs, int* surface, int* errors);

// A new kernel sheet body of the B-surface data over its parameter box (the
// sheet keeps a copy of the surface). option and make_solid are accepted as
// callers pass them; *warning 0. Returns the body, or 0 with *status the
// kernel's code.
int pxbsby_a(const BSURF_DATA* bs, int option, int make_solid, int* warning, int* status);

}  // extern "C"
