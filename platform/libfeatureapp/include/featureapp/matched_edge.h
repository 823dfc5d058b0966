#pragma once
// Whether a kernel edge runs along a boundary of its face's surface.

extern "C" {
enum { FEATAPP_ERR_no_iso_edge = 5550004 };  // the edge lies on no iso boundary of its faces' surfaces

// 0 when the edge lies along a boundary of the parameter box of the surface
// of one of its faces (B-surfaces and other bounded surfaces; the faces in
// the kernel's order, the first that matches), with *side the boundary: 1 u
// minimum, 2 u maximum, 3 v minimum, 4 v maximum. FEATAPP_ERR_no_iso_edge
// (*side 0) otherwise, also for unbounded surfaces; a kernel failure the
// handler raises passes on.
int MATCHEDGE_valid_matched_edge(int edge, int* side);
}
