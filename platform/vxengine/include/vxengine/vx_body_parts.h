#pragma once
// A body's shells and its first face. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

// The shells of the body in kernel order (*shells the caller's to free).
int VX_BODY_ask_shells(int body, int* n_shells, int** shells);
// The body's first face in kernel order (0 for a body without faces).
int VX_BODY_ask_first_face(int body, int* face);

}  // extern "C"
