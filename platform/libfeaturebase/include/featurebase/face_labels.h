#pragma once
// Labels of kernel faces: the feature record and numbers that name a face of
// a body (FREF_face_label_s_t), kept beside the kernel as the edge labels
// are: dropped when the face stops being an entity.

#include "featurebase/references.h"

extern "C" {

// Codes: 0; 1 when face is not a kernel face (nothing set).
int FREF_set_face_label_of_face(int face, Vorn::FEATURE_RECORD* record, int label);
// Codes: 0 with *label set; 1 when the face has no label (*label zeroed).
int FREF_ask_face_label_of_face(int face, FREF_face_label_s_t* label);

}  // extern "C"
