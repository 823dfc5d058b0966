#pragma once
// Knit patterns: the pairs of free edges along which sheets can be knitted,
// and the knit of a pattern into a target. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

enum {
  VX_ERROR_knit_no_free_edges = 1041,  // a body has no free edge
  VX_ERROR_knit_no_pairs = 1042,       // no free edges coincide
  VX_ERROR_knit_bad_bodies = 1048,     // a body given twice, or fewer than one
  VX_knit_status_knitted_c = 15701,
  VX_knit_status_not_knitted_c = 15702,
};

typedef struct VX_BODY_find_knit_pattern_o_s {
  int o_t_version;  // 1
} VX_BODY_find_knit_pattern_o_s;
#define VX_BODY_find_knit_pattern_o_m { 1 }

// Pairs of free edges: first_edges[i] is knitted to second_edges[i]; the
// bodies listed are reversed before the knit. Arrays are the caller's.
typedef struct VX_BODY_knit_pattern_s {
  int n_pairs;
  int* first_edges;
  int* second_edges;
  int n_bodies;
  int* bodies;
} VX_BODY_knit_pattern_s;

// The free edges (edges of one face) of the bodies (sheets, or solids with
// open shells) that coincide end to end with a free edge of another face
// within the larger of their precisions; each free edge in one pair at most,
// with its nearest partner. unpaired: the free edges left (caller-freed).
int VX_BODY_find_knit_pattern(int n_bodies, const int* bodies, const VX_BODY_find_knit_pattern_o_s* options,
                              VX_BODY_knit_pattern_s* pattern, int* n_unpaired, int** unpaired);
// Frees the pattern's arrays and zeroes it; a zeroed pattern is accepted.
void VX_BODY_knit_pattern_f(VX_BODY_knit_pattern_s* pattern);

typedef struct VX_BODY_apply_knit_pattern_o_s {
  int o_t_version;    // 2
  int token;          // the target's body type, or 18071
  logical keep_tags;  // the edges of the target keep their tags
  logical check;      // the knitted body is checked
} VX_BODY_apply_knit_pattern_o_s;
#define VX_BODY_apply_knit_pattern_o_m { 2, 0, true, false }

// Knits the bodies of the pattern's edges into the target along the pairs:
// the target takes their faces (the other bodies are used up) and a shell
// that closes becomes a solid. status: VX_knit_status_knitted_c when every
// pair was knitted, else VX_knit_status_not_knitted_c and nothing changed.
int VX_BODY_apply_knit_pattern(int target, const VX_BODY_knit_pattern_s* pattern,
                               const VX_BODY_apply_knit_pattern_o_s* options, int* status);

}  // extern "C"
