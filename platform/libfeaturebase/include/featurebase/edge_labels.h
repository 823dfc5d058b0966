#pragma once
// Labels of kernel edges: the feature records and numbers that name an edge
// of a body (EREF_edge_label_s_t). One label per edge; an edge shared by two
// faces keeps the label set last. Labels are kept beside the kernel, keyed
// by the kernel edge: they are dropped when the edge stops being an entity,
// and kernel roll-back does not bring an older label back.

#include "featurebase/references.h"

extern "C" {

// Codes: 0 with *label set; 1 when the edge has no label (*label zeroed).
int EREF_ask_edge_label_of_edge(int edge, EREF_edge_label_s_t* label);
// Codes: 0; 1 when edge is not a kernel edge or label is null (nothing set).
int EREF_set_edge_label_of_edge(int edge, const EREF_edge_label_s_t* label);
void EREF_delete_edge_labels_of_edge(int edge);
// Labels the edge {feature, null, kind, -tag, 0}: made by the feature from the
// reference of the tag. Codes as EREF_set_edge_label_of_edge.
int EREF_label_set_label_of_edge(int edge, Vorn::FEATURE_RECORD* feature, int kind, tag_t tag);

// Removes the host's labels from the edges of a kernel body (a copy that is
// to carry only geometry).
void strip_wb_body(int body);

// Integer handle of an object for use inside labels: an object's tag when
// it has one, else a number given to the address for the rest of the
// session. 0 for null.
int CM_convert_ptr_to_int(const void* pointer);

}  // extern "C"
