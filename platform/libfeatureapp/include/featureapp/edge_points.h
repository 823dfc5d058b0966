#pragma once
// End points of kernel edges, in part units.

extern "C" {

// The vertex points of a kernel edge, start first in the edge's sense, in
// part units (pxsfac[1]). Returns how many were written: 2 for an open edge,
// 0 for a closed edge (the kernel gives it no end vertices) or a tag that is
// no edge.
int edge_end_points(int edge, double points[6]);

}  // extern "C"
