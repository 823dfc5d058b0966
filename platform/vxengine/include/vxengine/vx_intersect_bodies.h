#pragma once
// The common part of two bodies in connected pieces. Same conventions as
// vx.h.

#include "vxengine/vx_types.h"

extern "C" {

typedef struct VX_BODY_intersect_bodies_o_s {
  int o_t_version;   // 1
  double tolerance;  // 0: the session's
} VX_BODY_intersect_bodies_o_s;
#define VX_BODY_intersect_bodies_o_m { 1, 0.0 }

// The part of the first body inside (on) the second: each connected piece
// one new body in the first body's partition, solids before sheets, in the
// order the pieces are found (*bodies the caller's to free; none for an
// empty common part). Both inputs are consumed. The bodies must share a
// partition (VX_ERROR_partition_mismatch); on failure nothing changes.
int VX_BODY_intersect_bodies(int body_1, int body_2, const VX_BODY_intersect_bodies_o_s* options, int* n_bodies,
                             int** bodies);

}  // extern "C"
