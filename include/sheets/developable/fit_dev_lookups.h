#pragma once
// Faces and edges of a composite developable found by their labels and the
// topology of its sheet.

#include "sheets/developable/fit_dev_cd.h"

extern "C" {

// The face's label index (0 without a label).
BRENFOLD_API int FIT_DEV_FindIndexOfFace(tag_t face);
// The first face of the array with that label index, else 0.
BRENFOLD_API tag_t FIT_DEV_AskFaceOfIndex(int index, int n, const tag_t* faces);
// 0 with the position of the first such non-zero face (-1 when none); 1 for
// n <= 0, no array or index <= 0.
BRENFOLD_API int FIT_DEV_ask_face_in_array_of_given_label(int index, int n, const tag_t* faces, int* position);
// The edge of b's two-face edges that joins a and b (b's only one when it
// has one), else 0.
BRENFOLD_API tag_t FIT_DEV_ask_edge_shared_by_two_faces(tag_t a, tag_t b);
// The body's face when it has exactly one, else 0.
BRENFOLD_API tag_t FIT_DEV_ask_face_of_comp_body(tag_t body);
// The branch's face label indices from the anchor outwards. 0; 1 negative
// index or null cd; 2 no attachment edge; 3 after a failure.
BRENFOLD_API int FIT_DEV_ask_ordered_faces_of_a_cd_branch(int branch_index, FIT_DEV_composite_developable_s* cd);
// A face of the cd by its tag (which wins, its index written back) or its
// label index: found, its branch and component, whether it is the anchor,
// and with want_attachment the face and edge it is attached to. 0 (also when
// not found); 1 null cd; 2 neither given; 3 the face has no label; 4 after a
// failure.
BRENFOLD_API int FIT_DEV_ask_is_face_in_cd(bool want_attachment, int* index, tag_t* face,
                                           const FIT_DEV_composite_developable_s* cd, bool* found, int* branch,
                                           int* comp, bool* is_anchor, tag_t* att_face, tag_t* att_edge);
// The two faces of an edge (label indices) ordered from the anchor outwards
// (swapped in place when needed) with their branch and components. 0; 1
// bad indices; 2 equal ones; 3 after a failure.
BRENFOLD_API int FIT_DEV_ask_ordered_faces_of_edge_in_cd(FIT_DEV_composite_developable_s* cd, int indices[2],
                                                         int* branch, int comps[2]);

// Module-private.
// The anchor face of an edge (its only face, or of two the one labelled 1)
// and the face on its other side.
BRENFOLD_API tag_t FIT_DEV__ask_anchor_face_of_edge(tag_t edge, tag_t* other);
// The face after current along a chain of two-face edges, away from previous.
BRENFOLD_API tag_t FIT_DEV__ask_next_face_of_chain(tag_t previous, tag_t current);

}  // extern "C"
