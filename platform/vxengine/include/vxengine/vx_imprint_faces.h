#pragma once
// The section of two face sets imprinted on their bodies, with the options
// of version 3 and no tracking.

#include "vxengine/vx_imprint.h"

extern "C" {

typedef struct VX_FACE_imprint_faces_3_o_s {
  int o_t_version;          // 3
  logical imprint_faces_1;  // split the faces of set 1
  logical imprint_faces_2;  // split the faces of set 2
  const void* reserved;
  int face_option_1;        // 22780, 22790, 22780, 22790 as the callers pass them; accepted
  int face_option_2;
  int face_option_3;
  int face_option_4;
} VX_FACE_imprint_faces_3_o_s;
#define VX_FACE_imprint_faces_3_o_m { 3, true, true, nullptr, 22780, 22790, 22780, 22790 }

// As VX_FACE_imprint_faces_2 without tracking (null options: the defaults).
int VX_FACE_imprint_faces(int n_faces_1, const int* faces_1, int n_faces_2, const int* faces_2,
                          const VX_FACE_imprint_faces_3_o_s* options, VX_imprint_r_s* result);
}
