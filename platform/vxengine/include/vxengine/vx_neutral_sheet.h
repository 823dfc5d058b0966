#pragma once
// Neutral sheets: the sheet midway between two opposite walls. Same
// conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

// The sheet midway between face1 and face2 (offset 0 as callers pass it):
// an inset 5 x 5 grid of face1 is projected onto face2; when the distances
// agree within 1 % face1's sheet is offset half their mean towards face2,
// otherwise a surface is fitted through the mid points (*deviation its
// largest distance from them, else 0) and bounded by face1's outline
// projected onto it. A grid point without a foot on face2 is
// VX_ERROR_no_intersection and no sheet.
int VX_FACE_make_neutral_sheet(int face1, int face2, double offset, int* sheet, double* deviation);

typedef struct VX_FACE_make_neutral_sheet_2_o_s {
  int o_t_version;  // 3
  int value_1;      // 1, accepted
  int value_2;      // 0, accepted
} VX_FACE_make_neutral_sheet_2_o_s;
#define VX_FACE_make_neutral_sheet_2_o_m { 3, 1, 0 }

// The same for side 1 (its faces sewn into one sheet) against the faces of
// side 2 taken together, constant offsets only: *sheet the side-1 sheet
// offset half the distance towards side 2, or 0 with *status 1 when the
// distances differ by more than 1 % (or a point has no foot).
int VX_FACE_make_neutral_sheet_2(int n_faces_1, const int* faces_1, int n_faces_2, const int* faces_2,
                                 const VX_FACE_make_neutral_sheet_2_o_s* options, int* status, int* sheet);

}  // extern "C"
