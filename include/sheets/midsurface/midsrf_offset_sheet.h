#pragma once
// The mid sheet of a constant-offset wall: one side's face offset by half
// the wall thickness. Distances are kernel lengths, signed along the face's
// outward normal (negative: into the wall).

#include "brenfold_export.h"

extern "C" {

// A sheet of the face's surface offset by the distance, over the offset
// surface's whole parameter box.
BRENFOLD_API bool FACEPAIR_DEF_create_offset_face(int face, double distance, int* sheet);
// The offset sheet when it checks sound, else the face's own sheet offset by
// the kernel's body offset; false with no sheet when neither works.
BRENFOLD_API bool FACEPAIR_DEF_create_offset_sheet(int face, double distance, int* sheet);

}  // extern "C"
