#pragma once
// Line curves and curve-face intersections of the list-based kernel
// interface (same conventions as ki.h).

extern "C" {

// A new free line curve from start to end (kernel units) over [0, 1]; the
// caller deletes it (KI_delent). Codes: 0, KI_ERROR_bad_position for a null
// argument, the kernel's for coincident ends.
int KI_crlicu(const double start[3], const double end[3], int* line);

// Intersections of a bounded curve with a face, in curve order: their number
// and two new real lists, the points (three reals each) and their surface
// parameters (u, v: two reals each); points off the face are left out. No
// intersection: count 0 and empty lists. Lists the caller deletes; none are
// made on failure. Codes: 0, KI_ERROR_bad_position for a null output, the
// kernel's.
int KI_incufa(int curve, int face, int* n_points, int* points, int* uvs);

}  // extern "C"
