#pragma once
// Body queries of the part utilities on solid entities.

#include "foundry/types.h"

extern "C" {

enum { PX_body_type_solid = 5601, PX_body_type_sheet = 5602 };

// Body-type code of a body entity's kernel body: PX_body_type_solid,
// PX_body_type_sheet or the kernel's other codes; 0 for anything that is no
// body entity with a kernel body.
int PX_body_ask_type(tag_t body);
// The faces of a body entity as face entities of its part, in kernel order
// (a face without an entity gets one); an SM_ array the caller frees, count
// 0 and no array for anything else. Codes: 0; the kernel's.
int PX_body_ask_faces_sm(tag_t body, int* count, tag_t** faces);

}  // extern "C"
