#pragma once
// A composite developable read back from its sheet body by the face labels
// and the edge labels each face gave, and the lookups from labels.

#include "sheets/developable/fit_dev_cd.h"

extern "C" {

// A new cd that owns the body (*body becomes 0): the anchor is the face
// labelled 1, branch b the faces labelled in b's range, walked from the
// anchor outwards. zero_fold: every fold angle taken as 0. 0; 1 body 0; 3
// after a reported failure (the body back with the caller, no cd).
BRENFOLD_API int FIT_DEV_fill_in_cd_from_body(const double tols[2], Vorn::FEATURE_RECORD* frec, int zero_fold,
                                              tag_t* body, FIT_DEV_composite_developable_s** cd);
// The label of the edge in the face nearest the anchor (the parent of the
// component attached there) and that face's label index; 0, 0 without labels.
BRENFOLD_API void FIT_DEV_FindIndexOfEdge(const FIT_DEV_composite_developable_s* cd, tag_t edge, int* edge_label,
                                          int* face_label_index);
// The face and edge of a face label index and an edge label (negative).
// 0; 1 for a null cd, bad labels or after a failure.
BRENFOLD_API int FIT_DEV_ask_tags_from_labels(int face_label_index, int edge_label,
                                              const FIT_DEV_composite_developable_s* cd, bool* found, bool* is_anchor,
                                              tag_t* face, tag_t* edge, int* branch, int* comp);
// The motion from the stored anchor's frame to that of the anchor face as
// the sheet now holds it (identity on failure: 1).
BRENFOLD_API int FIT_DEV_recover_transformation_of_anchor_face(tag_t sheet, const FIT_DEV_composite_developable_s* cd,
                                                               MTX4_s* motion);

// Module-private.
BRENFOLD_API int FIT_DEV__fill_in_anchor_comp_from_cd_body(const double tols[2], Vorn::FEATURE_RECORD* frec,
                                                           tag_t* body, tag_t* anchor_face,
                                                           FIT_DEV_composite_developable_s** cd);
// Raises on failure. 0; 1 bad arguments; 2 no body or faces; 3, 4 a
// single-face body whose face is not the anchor or not labelled 1; 5 the walk
// did not meet every face of the branch's range.
BRENFOLD_API int FIT_DEV__fill_in_branch_from_cd_body(tag_t anchor, int zero_fold, int branch,
                                                      FIT_DEV_composite_developable_s* cd, int* out, tag_t** scratch);
BRENFOLD_API int FIT_DEV__fill_in_comp_from_cd_body(const double* tols, int zero_fold, tag_t body, tag_t face,
                                                    bool parent_orientation, FIT_DEV_composite_developable_comp_s* comp);
// The face's edges sorted by the magnitude of their labels in it.
BRENFOLD_API int FIT_DEV__order_edges_of_face_on_labels(tag_t face, int* type, int* face_label_index, int* n_edges,
                                                        tag_t* edges, int* edge_labels);
BRENFOLD_API tag_t FIT_DEV__ask_att_face_from_att_edge(tag_t edge, tag_t face);
// The edge's label for the face (the last one set when none is the face's, 0
// without labels).
BRENFOLD_API int FIT_DEV__ask_edge_label_in_face(tag_t edge, int face_label_index);
BRENFOLD_API void FIT_DEV__ask_label_range_of_branch(int branch, int range[2]);
BRENFOLD_API tag_t FIT_DEV__ask_first_face_of_branch(tag_t anchor, int branch, int n, const tag_t* candidates,
                                                     tag_t* att_edge);

}  // extern "C"
