#pragma once
// Recognition of blend faces: cylindrical and toroidal faces that run
// tangent into two of their neighbours. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

typedef struct VX_FACE_identify_blends_o_s {
  int o_t_version;   // 1
  double tolerance;  // how far the normals of a blend and its neighbour may part along their edge (0: 1e-6)
} VX_FACE_identify_blends_o_s;
#define VX_FACE_identify_blends_o_m { 1, 1e-6 }

enum {
  VX_blend_convex_c = 8602,   // rounds off material (an edge fillet)
  VX_blend_concave_c = 8603,  // fills a corner
};

typedef struct VX_blend_s {
  int face;
  double radius;     // the cylinder's radius, the torus' minor radius
  int convexity;     // VX_blend_convex_c or VX_blend_concave_c
  int supports[2];   // two neighbours it runs tangent into
} VX_blend_s;

typedef struct VX_FACE_identify_blends_r_s {
  int n_blends;
  VX_blend_s* blends;  // in the order of the faces given; faces that are no blend give none
} VX_FACE_identify_blends_r_s;

// The faces given that are blends. A planar, free-form or other face is
// none. Release with VX_FACE_identify_blends_r_f.
int VX_FACE_identify_blends(int n_faces, const int* faces, const VX_FACE_identify_blends_o_s* options,
                            VX_FACE_identify_blends_r_s* result);
// Releases the record; a zero-filled record is accepted and left zero-filled.
void VX_FACE_identify_blends_r_f(VX_FACE_identify_blends_r_s* result);

}  // extern "C"
