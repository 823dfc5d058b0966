#pragma once
// Faces taken out of a sheet. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

typedef struct VX_FACE_delete_from_sheet_o_s {
  int o_t_version;  // 1
  logical flag;     // accepted and checked; no behaviour of its own
} VX_FACE_delete_from_sheet_o_s;
#define VX_FACE_delete_from_sheet_o_m { 1, false }

// The bodies a sheet fell into beyond the one that keeps its tag.
typedef struct VX_FACE_delete_from_sheet_r_s {
  int n_bodies;
  int* bodies;
} VX_FACE_delete_from_sheet_r_s;

// Removes the faces from their sheet body (all of one sheet); the faces
// left keep their tags. When the rest falls into pieces (faces joined by
// edges or vertices), the sheet keeps the piece of its first face left and
// every other piece becomes a sheet body of its own, in the partition of the
// sheet, its faces, edges and vertices keeping their tags and the groups'
// members going with them (one group per piece and group they left, with
// the group's key); result (may be null) lists those bodies. Removing every
// face is VX_ERROR_bad_value, a face of a solid VX_ERROR_wrong_class.
int VX_FACE_delete_from_sheet(int n_faces, const int* faces, const VX_FACE_delete_from_sheet_o_s* options,
                              VX_FACE_delete_from_sheet_r_s* result);
void VX_FACE_delete_from_sheet_r_f(VX_FACE_delete_from_sheet_r_s* result);

}  // extern "C"

// The call without options or result.
inline int VX_FACE_delete_from_sheet(int n_faces, const int* faces) {
  return VX_FACE_delete_from_sheet(n_faces, faces, nullptr, nullptr);
}
