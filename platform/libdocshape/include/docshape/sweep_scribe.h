#pragma once
// Wire bodies of curve entities for sweeping, and a stable order of kernel
// edges.

#include "foundry/types.h"

extern "C" {

// Edge pairs sorted by MODL_SortVXEdges: a value of the caller's and a
// kernel edge.
typedef struct MODL_vx_edge_pair_s {
  int value;
  int edge;
} MODL_vx_edge_pair_s;

enum {
  SWEEP_SCRIBE_bad_input = 1,    // no curves, a null output, or a sheet asked for
  SWEEP_SCRIBE_bad_curve = 2,    // a curve entity without geometry
  SWEEP_SCRIBE_no_wire = 3,      // the kernel made no wire body
};

// A new kernel wire body of the curves (part units; one edge per curve, in
// curve order; ends within the modelling tolerance share a vertex). sheet
// must be false (wire bodies only). Three new kernel tag lists: the wire
// edges, the curve each edge came from (same positions) and the body's
// vertices; labelling is accepted as callers pass it. *error 0 when made,
// else a SWEEP_SCRIBE_ code with nothing made (body and lists 0). Returns
// *error.
int SWEEP_scribe_curves(logical labelling, logical sheet, int count, const tag_t* curves, int* body, int* edge_list,
                        int* curve_list, int* vertex_list, int* error);

// qsort comparator of MODL_vx_edge_pair_s: by the edges' middle points (x,
// then y, then z, 1e-9 kernel units apart), then by their end points, so that
// the order does not follow the kernel's; an edge that cannot be read comes
// last.
int MODL_SortVXEdges(const void* a, const void* b);

}  // extern "C"
