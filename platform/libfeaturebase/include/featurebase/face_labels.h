#pragma once
// Labels on kernel faces: the (feature record, label, sub) a feature gave a
// face of its body. They are kernel attributes, so they stay with the face
// while it lives; a face's label is replaced by the next one set.

#include "featurebase/feature_record.h"
#include "featurebase/fref_label.h"
#include "featurebase/references.h"

extern "C" {

// Sets (replaces) the face's label. Codes: 0; FEATBASE_ERR_no_face for a face
// the kernel does not know or a null label.
int FREF_set_face_label_of_face(int face, const FREF_face_label_s_t* label);
// Codes: 0 with *label set; 1 when the face has no label (*label zeroed),
// as the edge labels answer.
int FREF_ask_face_label_of_face(int face, FREF_face_label_s_t* label);
// The face's labels as a new SM_ array (*labels, *count; null and 0 for a
// face without one). A face holds its own label only, so inherited is
// accepted as callers pass it.
void FREF_ask_flabels_of_face(int face, logical inherited, int* count, FREF_face_label_s_t** labels);
// Takes every label off the face.
void FREF_del_face_labels_of_face(int face);
// Gives the record's faces of its tool body whose labels are the record's
// and not below cap new labels start, start + 1, ... in the body's face
// order; count faces at most (-1: all). Codes: 0; FEATBASE_ERR_no_record.
int FREF_reset_face_label_of_face(Vorn::FEATURE_RECORD* record, int start, int count, int cap);

}  // extern "C"
