#pragma once
// Target faces and bodies of global shaping: expanded, separated and
// grouped into edge-connected sets. Group lists are a count, an int array of
// sizes and an array of per-group arrays, all SM_ arrays the caller frees.

#include "brenfold_export.h"
#include "foundry/types.h"

extern "C" {

// Faces of the items: a face as it is, a body's awake faces. Returns 0;
// *faces null (count 0) for no items.
BRENFOLD_API int OVERCROWN_ask_faces(int count, const tag_t* items, int* num_faces, tag_t** faces);
// The items split in their order into faces and everything else. Returns 0.
BRENFOLD_API int OVERCROWN_separate_faces(int count, const tag_t* items, int* num_faces, tag_t** faces,
                                          int* num_bodies, tag_t** bodies);
// Edge-connected sets of the faces (sheets of them sewn within tolerance,
// rolled back); a kernel refusal of the sewing (821041) gives a group per
// face. Returns 0, or the code of a reported failure (outputs cleared).
BRENFOLD_API int OVERCROWN_group_faces(int count, const tag_t* faces, double tolerance, int* num_groups,
                                       int** group_sizes, tag_t*** groups);
// One group when the bodies sew into one within tolerance, else a group
// per body. Returns 0, or the code of a reported failure.
BRENFOLD_API int OVERCROWN_group_bodies(int count, const tag_t* bodies, double tolerance, int* num_groups,
                                        int** group_sizes, tag_t*** groups);
// Opens a new group holding value, or appends value to the last group.
BRENFOLD_API void OVERCROWN_add_to_group(int value, bool new_group, int* group_count, int** group_sizes,
                                         int*** groups);

}  // extern "C"
