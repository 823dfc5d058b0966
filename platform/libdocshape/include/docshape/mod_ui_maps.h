#pragma once
// Display entities and the persistent references that stand for them: the
// entity a face or edge reference resolves to, and the existing reference
// (or feature) of a displayed entity. No query makes a reference.

#include "featurebase/feature_record.h"
#include "featurebase/references.h"
#include "foundry/types.h"

extern "C" {

// The model entity a face or edge reference resolves to now (a solid face or
// edge, a datum plane or axis); 0 when it resolves to none.
tag_t MOD_UI_disp_entity_of_ref(tag_t reference);
// The existing reference of a displayed solid face, solid edge, datum plane
// or datum axis; null when it has none.
Vorn::FACE_REFERENCE* MOD_UI_ask_fref_of_disp_entity(tag_t entity);
Vorn::EDGE_REFERENCE* MOD_UI_ask_eref_of_disp_entity(tag_t entity);
// The feature record whose output the entity is; null when none.
Vorn::FEATURE_RECORD* MOD_UI_ask_frec_of_disp_entity(tag_t entity);
// The reference of a displayed entity, else its feature record's tag, else 0.
tag_t MOD_UI_ask_ref_of_disp_entity(tag_t entity);
// The first display entity of a feature (its output entity); 0 when none.
tag_t MOD_UI_ask_disp_entity_of_frec(Vorn::FEATURE_RECORD* record);

}  // extern "C"
