#pragma once
// Queries on references that derived curve features ask, and the order of
// kernel tags under a label. Body references are in featurebase/bref.h.

#include "featurebase/bref.h"
#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/om.h"

extern "C" {

// Orders kernel topology (edges, faces) of a label's faces in place so that
// the order depends on the geometry only, never on kernel order: by the
// centres of their boxes, compared along x, then y, then z within 1e-9
// (kernel units); equal ones keep their order. Nothing moves for a label
// that names no record, or for fewer than two tags. Kernel failures raise
// through the kernel's error handler.
void ASSO_sort_ref_tags(int n, int* tags, const FREF_face_label_s_t* label);

// Every top target of the reference (kernel bodies it resolves in), count
// and a caller-freed array; null and 0 when it resolves nowhere.
void FREF_ask_top_targets_of_fref_1(Vorn::FACE_REFERENCE* fref, int* count, int** targets);
// The edge references bound to edges of the face the reference resolves to,
// in the face's edge order: count and caller-freed array (null when none).
void FREF_ask_all_eref_of_fref(Vorn::FACE_REFERENCE* fref, int* count, Vorn::EDGE_REFERENCE*** erefs);
// The first fin of the edge the reference resolves to; 0 when it resolves
// to none.
int EREF_ask_fin_of_eref(Vorn::EDGE_REFERENCE* eref);

// The record's name for listings: its displayed name, "(null)" for none.
// A copy the caller frees.
char* FREC_ask_proper_name(Vorn::FEATURE_RECORD* record);

}  // extern "C"
