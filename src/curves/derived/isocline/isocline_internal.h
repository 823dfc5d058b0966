#pragma once
// Shared steps of the isocline curve feature's record functions and methods.

#include <vector>

#include "curves/derived/isocline/isocline.h"
#include "featurebase/types.h"
#include "foundry/om.h"
#include "foundry/types.h"

namespace Vorn {
class ISOCLINE_feature_parms;
}

// The parameters of a record whose class is the isocline class or one
// derived from it; null otherwise.
Vorn::ISOCLINE_feature_parms* ISOCLINE_parms_of(Vorn::FEATURE_RECORD* record);
// The part face entities of the feature's face references, in order;
// references that resolve nowhere are skipped. Raises ISOCLINE_ERR_bad_face
// for a kernel face with no part face.
std::vector<tag_t> ISOCLINE_ask_faces(Vorn::ISOCLINE_feature_parms* p);
// Record into parameters: the first non-zero code.
int ISOCLINE_store_parms(ISOCLINE_data_s* data);
// The face references follow the record's faces; the face index of each
// output curve follows its face (-1 for a face no longer selected).
int ISOCLINE_remap_faces(Vorn::ISOCLINE_feature_parms* p, const ISOCLINE_data_s* data);
// Sets the angle expression of the attribute from the text (empty: none).
int ISOCLINE_set_angle_exp(Vorn::ISOCLINE_feature_parms* p, Vorn::OM::AttributeId attribute, const char* text);
// False when a face reference's feature comes later than the record.
bool ISOCLINE_inputs_precede(Vorn::FEATURE_RECORD* record);
// The new curves of the apply become the outputs, face by face; each face
// keeps the tags of its existing curves for as many as it yields again.
int ISOCLINE_store_output_curves(Vorn::FEATURE_RECORD* record, int face_count, const int* counts, int total,
                                 const tag_t* curves);
