#pragma once
// Clash of two lists of topology (bodies or faces): which pairs touch or
// interfere. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

typedef struct VX_TOPOL_clash_o_s {
  int o_t_version;  // 2
  int test;         // 0: touching or interfering pairs
  int order;        // accepted
  int max_clashes;  // 0: every pair
  int tolerance;    // accepted
  int reserved;     // 0
  int all_pairs;    // 1: every pair of the two lists, not only the first found
  int reserved_2;   // 0
} VX_TOPOL_clash_o_s;
#define VX_TOPOL_clash_o_m { 2, 0, 0, 0, 0, 0, 1, 0 }

enum {
  VX_clash_type_interfere_c = 24701,  // the topologies share volume or area
  VX_clash_type_touch_c = 24702,      // they only touch
};

typedef struct VX_TOPOL_clash_s {
  int topol_1;  // of the first list
  int topol_2;  // of the second list
  int type;     // VX_clash_type_*_c
} VX_TOPOL_clash_s;

// Pairs of a topology of the first list and one of the second that lie
// within the session precision of each other (a face inside a solid body
// clashes with it), in the order of the first list, then the second.
// Transforms must be null. *clashes is the caller's to free.
int VX_TOPOL_clash(int n_topols_1, const int* topols_1, const void* transforms_1, int n_topols_2,
                   const int* topols_2, const void* transforms_2, const VX_TOPOL_clash_o_s* options, int* n_clashes,
                   VX_TOPOL_clash_s** clashes);

}  // extern "C"
