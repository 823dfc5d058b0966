#pragma once
// A curve projected onto a plane along a direction.

#include "foundry/types.h"

extern "C" {

// A new kernel curve (the caller's): the curve (a curve entity or a kernel
// curve) projected onto the plane through origin with the normal, along
// direction (part units). The projection is affine, so the B-curve's poles project exactly;
// mode (the caller's algorithm mode: 1, 3 or 30) is accepted as callers pass
// it. Codes: 0 with *projected set; 1 (*projected 0) for a tag without curve data, a
// direction parallel to the plane or a zero normal.
int cp204(int mode, tag_t curve, const double direction[3], const double origin[3], const double normal[3],
          tag_t* projected);

}  // extern "C"
