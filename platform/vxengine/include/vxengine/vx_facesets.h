#pragma once
// The faces of a body in sets that dividing edges separate.

#include "vxengine/vx_types.h"

extern "C" {

typedef struct VX_BODY_find_facesets_o_s {
  int o_t_version;
  int token;  // 15949: the edges given divide the sets
} VX_BODY_find_facesets_o_s;
#define VX_BODY_find_facesets_o_m { 1, 15949 }

// One array of faces per set, each its own allocation.
typedef struct VX_BODY_find_facesets_r_s {
  int n_sets;
  VX_TOPOL_array_s* sets;
} VX_BODY_find_facesets_r_s;

// Faces meet across every edge of the body but the dividing ones; each set
// holds the faces that meet, in the body's face order, the sets in the order
// of their first face. Codes: 0; VX_ERROR_wrong_class for a body that is
// none or an edge of another body; VX_ERROR_bad_value for a negative count.
// Options may be null.
int VX_BODY_find_facesets(int body, int n_edges, const int* edges, const VX_BODY_find_facesets_o_s* options,
                          VX_BODY_find_facesets_r_s* result);
// Frees the result's arrays and zeroes it; a zeroed result is accepted.
void VX_BODY_find_facesets_r_f(VX_BODY_find_facesets_r_s* result);
}
