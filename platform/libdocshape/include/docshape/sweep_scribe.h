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
  SWEEP_SCRIBE_open_loop = 4,    // a boundary loop that does not close
  SWEEP_SCRIBE_not_planar = 5,   // boundary loops in no common plane
  SWEEP_SCRIBE_no_sheet = 6,     // the kernel made no planar sheet of the loops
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

// A new kernel sheet body of one planar face bounded by the curves (part
// units): loop k is curves[starts[k]] .. curves[starts[k + 1] - 1]
// (loop_count + 1 entries of starts); with no loops given (loop_count < 1 or
// starts null) a new loop starts at each curve that shares no end with the
// one before. The curves of a loop run either way round and must close
// within the modelling tolerance; the loops must lie in one plane within it.
// The loop enclosing the largest area bounds the face, the others are holes.
// *face the face, *edge_list a new kernel tag list of its edges. labelling
// and sheet are accepted as callers pass them. *error 0 when made, else a
// SWEEP_SCRIBE_ code with nothing made (body, face and list 0): bad_input
// for no curves, null outputs or loop starts that do not rise from 0 to
// count; bad_curve; open_loop; not_planar; no_sheet for loops that make no
// valid face or a kernel failure. Returns *error.
int SWEEP_scribe_curves_01(logical labelling, logical sheet, int count, const tag_t* curves, int loop_count,
                           const int* starts, int* body, int* face, int* edge_list, int* error);

// The modelling code of a status of SWEEP_scribe_curves(_01): 0 for 0;
// 1070013 (no planar sheet of these curves: the caller may try again with
// other curves) for open_loop, not_planar, no_sheet and no_wire; 670057 (the
// curves cannot be used: no second try) for bad_input, bad_curve and any
// other status. The two message bases are accepted as callers pass them.
int SWEEP_ask_cm_error(int status, int base, int alternate_base);

// qsort comparator of MODL_vx_edge_pair_s: by the edges' middle points (x,
// then y, then z, 1e-9 kernel units apart), then by their end points, so that
// the order does not follow the kernel's; an edge that cannot be read comes
// last.
int MODL_SortVXEdges(const void* a, const void* b);

}  // extern "C"
