#pragma once
// Faces deleted from a body, with tracking. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

enum {
  VX_FACE_delete_heal_no_c = 18080,   // the body is left open where the faces were
  VX_FACE_delete_heal_yes_c = 18081,  // the neighbours grow over the gap
  VX_FACE_delete_check_none_c = 24330,
};

typedef struct VX_FACE_delete_2_o_s {
  int o_t_version;  // 1
  int check;        // VX_FACE_delete_check_none_c
  int heal;         // VX_FACE_delete_heal_no_c or _yes_c
  logical flag_1;
  logical flag_2;
} VX_FACE_delete_2_o_s;
#define VX_FACE_delete_2_o_m { 1, VX_FACE_delete_check_none_c, VX_FACE_delete_heal_no_c, false, false }

// Deletes the faces (all of one body). Left open, a solid becomes a sheet
// of its faces left; healed, it stays a solid. tracking: one delete record
// per face gone, one derive record per neighbour the healing changed.
// VX_ERROR_bad_value when no face would be left or the faces lie in two
// bodies; VX_ERROR_general_failure when the gap cannot be healed.
int VX_FACE_delete_2(int n_faces, const int* faces, const VX_FACE_delete_2_o_s* options,
                     VX_TOPOL_track_r_s* tracking);

}  // extern "C"
