#pragma once
// Triangles of faces with the points and surface parameters of their
// corners: the plain form of VX_TOPOL_facet_2. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

typedef struct VX_TOPOL_facet_o_s {
  int o_t_version;     // 1
  double tolerance;    // largest distance of a facet from its surface (0: the faceter's own)
  double angle_limit;  // largest angle between neighbouring facets, radians (0: the faceter's own)
} VX_TOPOL_facet_o_s;
#define VX_TOPOL_facet_o_m { 1, 0.0, 0.0 }

typedef struct VX_TOPOL_facet_r_s {
  int n_facets;
  int* corners;  // three per facet, indices of points and params, in the face's sense
  int n_points;
  VX_VECTOR_s* points;
  VX_UV_s* params;  // parameters of each point on its face's surface
} VX_TOPOL_facet_r_s;

// The facets of the faces or bodies. Release with VX_TOPOL_facet_r_f.
int VX_TOPOL_facet(int n_topols, const int* topols, const VX_TOPOL_facet_o_s* options, VX_TOPOL_facet_r_s* result);
// Releases a facet record; a zero-filled record is accepted and it is left
// zero-filled.
void VX_TOPOL_facet_r_f(VX_TOPOL_facet_r_s* result);

}  // extern "C"
