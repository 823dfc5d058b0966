#pragma once
// Labelling entities of a feature's face and edge tables, and the faces of a
// record's body parents.

#include "featurebase/types.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
class FACE_REFERENCE;
class TRACK_label_table;
}  // namespace Vorn

extern "C" {

// The sources that label the table's targets: every tag source of their
// originations, once, in target order, each with a new tag set of the other
// tag sources it shares an origination with. Appended to what the arrays already hold (both SM memory,
// grown with SM_realloc; the caller frees them and deletes each set).
// Codes: 0; FEATBASE_ERR_bad_argument for no table or no outputs.
int TRACKING_ask_labeling_entities_of_faces(Vorn::FEATURE_RECORD* record, Vorn::TRACK_label_table* table, int* count,
                                            unsigned int** entities, Vorn::OM::Set*** sets);

// The kernel face of the reference when it lies on a body of the record's
// body parents (FMI_invoke_ask_body_parents: face references and body
// references); 0 otherwise.
int FREF_find_face_of_fref_on_body_parents(Vorn::FEATURE_RECORD* record, Vorn::FACE_REFERENCE* fref);
}
