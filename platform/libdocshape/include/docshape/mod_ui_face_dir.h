#pragma once
// The point at the middle of a face and the face's normal there.

#include "foundry/types.h"

extern "C" {

// face: a face reference, a datum plane, a plane entity or a solid face
// entity. For a kernel face the point is the surface point at the middle of
// the face's parameter box and the direction the surface normal there,
// turned by the face's sense; for a datum plane or plane entity its point
// and normal. Part units. Codes: 0; DOCSHAPE_ERR_bad_input for a tag that
// names no face (outputs untouched); DOCSHAPE_ERR_input_gone for a reference
// that no longer resolves; the kernel's code of a failed evaluation.
int MOD_UI_get_face_dir_at_mid_point(tag_t face, double point[3], double direction[3]);

}  // extern "C"
