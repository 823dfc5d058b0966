#pragma once
// Faces taken out of a sheet. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

// Removes the faces from their sheet body (all of one sheet); the faces
// left keep their tags, in the shell they were in. Removing every face is
// VX_ERROR_bad_value, a face of a solid VX_ERROR_wrong_class.
int VX_FACE_delete_from_sheet(int n_faces, const int* faces);

}  // extern "C"
