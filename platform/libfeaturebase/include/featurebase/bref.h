#pragma once
// Body references as the law-surface and sheet features ask about them.
// This host keeps no body references (BREF_ask_bref_of_target answers none
// for every body), so each query answers none and each change has nothing
// to change.

#include "featurebase/feature_record.h"
#include "foundry/om.h"

extern "C" {

// The body entity of a body reference: 0.
tag_t BREF_ask_wbeid_of_bref(OM_object_t* bref);
// The feature that made the body: null.
Vorn::FEATURE_RECORD* BREF_ask_root_frec_of_bref(OM_object_t* bref);
// The "used by" relation between a body reference and a feature.
void BREF_add_usedby_frec_to_bref(OM_object_t* bref, Vorn::FEATURE_RECORD* record);
void BREF_remove_usedby_frec_of_bref(OM_object_t* bref, Vorn::FEATURE_RECORD* record);
logical BREF_is_bref_usedby_frec(OM_object_t* bref, Vorn::FEATURE_RECORD* record);

// --- face references of a body ------------------------------------------------
// Count and a caller-freed array (SM_free) of the body's face references:
// 0 and null.
void BREF_ask_frefs_of_bref(OM_object_t* bref, int* count, OM_object_t*** frefs);

}  // extern "C"
