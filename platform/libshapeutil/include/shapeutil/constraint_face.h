#pragma once
// Planar faces of constraints.

#include "foundry/types.h"

extern "C" {
// The unit normal of a planar face, a kernel face or a solid face entity,
// pointing out of its body (reversed when the face runs against its
// plane). False (normal untouched) for a face that is not planar, a tag
// that is no face, or a kernel query that fails.
bool CONSTRAINT_ask_planar_face_normal(tag_t face, double normal[3]);
}
