#pragma once
// Planes through lines: whether two lines span a plane.

#include "brenfold_export.h"

extern "C" {

// Plane through line 1 (P0, P1) and line 2 (Q0, Q1), two points each.
// result: -1 the lines coincide, 1 they span a plane (origin and unit normal
// written), 0 they are skew. A non-zero strict flag also rejects a second line
// whose far point is more than 1e-10 off the plane found.
BRENFOLD_API void check_two_lines_dplane(unsigned char strict, const double line1[6], const double line2[6],
                                         int* result, double origin[3], double normal[3]);

}  // extern "C"
