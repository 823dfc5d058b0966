#pragma once
// Intersection of two surfaces. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

typedef struct VX_SURF_intersect_surf_o_s {
  int o_t_version;        // 1
  logical have_start;     // start is set
  VX_VECTOR_s start;      // a point on the wanted curve
} VX_SURF_intersect_surf_o_s;
#define VX_SURF_intersect_surf_o_m { 1, false, { 0, 0, 0 } }

// The curves where the two surfaces (each over its box) meet, as new free
// curves, one per piece inside both boxes, with four caller-freed arrays:
// curves, their intervals, their kinds (VX_intersect_transverse_c, or
// VX_intersect_tangent_c where the surfaces touch along the curve) and the
// distance each curve keeps from the surfaces. With a start point the curve
// nearest it (the one through it) comes first. No curve is no failure
// (*n_curves 0). Failures: VX_ERROR_wrong_class for a tag that is no
// surface, VX_ERROR_bad_value for bad options, VX_ERROR_general_failure when
// the intersection cannot be found (surfaces that share an area among them).
int VX_SURF_intersect_surf(int surf_a, int surf_b, const VX_SURF_intersect_surf_o_s* options, int* n_curves,
                           int** curves, VX_INTERVAL_s** intervals, int** kinds, double** tolerances);
}
