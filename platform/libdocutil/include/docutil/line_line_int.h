#pragma once
// Crossing of two segments in the xy plane.

extern "C" {

// Segments {x0, y0, x1, y1}. Returns 1 with the crossing point when the
// segments meet (their ends included), 2 when they are parallel and
// overlap (point the first shared end found), else 0.
int CRV_line_line_int(const double first[4], const double second[4], double point[2]);

}  // extern "C"
