#pragma once
// Tolerant edges and vertices, and the nominal state of a body's curves.
// Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

enum {
  VX_BODY_curve_nmnl_state_off_c = 21200,  // edge curves follow their tolerant edges
  VX_BODY_curve_nmnl_state_on_c = 21201,   // edge curves are kept as nominal
};

// Raises the edge's precision (kernel units) and that of its vertices to at
// least the value; the body keeps its tags. changed: the edge and the
// vertices whose precision changed (caller-freed). VX_ERROR_bad_tolerance
// for a precision not above 0 or not below half the edge's length.
int VX_EDGE_set_precision(int edge, double precision, int* n_changed, int** changed);

typedef struct VX_EDGE_set_precision_2_o_s {
  int o_t_version;  // 2
  int token_1;      // 23550
  int token_2;      // 23730
} VX_EDGE_set_precision_2_o_s;
#define VX_EDGE_set_precision_2_o_m { 2, 23550, 23730 }

// As VX_EDGE_set_precision; options may be null.
int VX_EDGE_set_precision_2(int edge, double precision, const VX_EDGE_set_precision_2_o_s* options);

// Many edges at once, each to its own precision, one rebuild per body (a
// vertex shared by two edges takes the higher value). changed: the edges and
// vertices whose precision changed; refused: the edges that refuse their
// precision (as VX_EDGE_set_precision would), left as they are. Both
// caller-freed.
int VX_EDGE_set_precisions(int n_edges, const int* edges, const double* precisions, int* n_changed, int** changed,
                           int* n_refused, int** refused);

// Raises the vertex's precision to at least the value. VX_ERROR_bad_tolerance
// for a precision not above 0.
int VX_VERTEX_set_precision(int vertex, double precision);

// The nominal state of the body's edge curves (VX_BODY_curve_nmnl_state_*_c),
// kept with the body (marks do not take it back); a new body is off.
int VX_BODY_set_curve_nmnl_state(int body, int state);
int VX_BODY_ask_curve_nmnl_state(int body, int* state);

}  // extern "C"
