#pragma once
// The first-generation face blend: the blend of VX_FACE_make_blend with its
// faces split across wherever a side's contact run passes from one wall face
// to the next, and where an open spine ends.

#include "vxengine/vx_face_blend.h"

extern "C" {

// As VX_FACE_make_blend, with the same arguments, results, faults and codes;
// each blend face then rests on one face of each side (where a side's faces
// meet, the face is cut along the blend surface's section through that
// point; with an open spine of the options, also along the section through
// each of its ends that lies beside a face, away from the face's ends). The
// pieces stand in chain order; each lists the wall faces it
// meets, each of its new edges its sources (a contact edge its wall face, an
// end edge both sides' walls); edges between two pieces are no entries. A
// split that cannot be made leaves nothing changed and answers
// VX_ERROR_general_failure.
int VX_FACE_make_blend_split(int n_left, const int* left, int n_right, const int* right, logical left_reversed,
                             logical right_reversed, const VX_FACE_make_blend_o_s* options, int* n_sheets,
                             int** sheets, int* n_blends, int** blend_faces, VX_TOPOL_array_s** blend_walls,
                             VX_blend_rib_r_s* ribs, VX_fxf_error_s* fault);

}  // extern "C"
