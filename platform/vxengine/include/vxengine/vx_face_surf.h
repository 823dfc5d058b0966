#pragma once
// Intersection of a face with a surface. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

typedef struct VX_FACE_intersect_surf_o_s {
  int o_t_version;  // 1
} VX_FACE_intersect_surf_o_s;
#define VX_FACE_intersect_surf_o_m { 1 }

// The curves where the face (bounded by its loops) meets the surface, as
// new free curves with their intervals, one per piece (the caller frees the
// arrays and owns the curves). No piece is no failure (*n_curves 0).
// Failures: VX_ERROR_wrong_class for a tag that is no face or no surface,
// VX_ERROR_general_failure when the section cannot be built.
int VX_FACE_intersect_surf(int face, int surf, const VX_FACE_intersect_surf_o_s* options, int* n_curves,
                           int** curves, VX_INTERVAL_s** intervals);
}
