#pragma once
// Parents of smart objects as the feature core sees them: their direct
// parents, the feature records they hang on, and their entries in the
// parent lists of dialogs.

#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "foundry/containers.h"

extern "C" {

// Appends an entry for each parent of a smart object (an internal one is
// hidden, so its parents stand for it as well) to the list, which the callee
// grows with SM_realloc; each entry takes the label. Anything that is not a
// smart object leaves the list as it is.
void CMCP_ask_so_ui_parents(tag_t so, tag_t owner, logical flag, const char* label, logical internal, int i1,
                            int i2, CMCP_parent_select_c** entries, int* count);

// The direct parents of the given kind into the set (the smart object itself
// and the asking record left out). 0; SO_ERR_not_so (set untouched).
int SO_ask_parents_1(tag_t so, int kind, Vorn::FEATURE_RECORD* record, Vorn::OM::Set* set);
// The feature records the smart object depends on, other than the asking
// record: with depth_one, the first record met on each parent chain; else
// every record up the chains. 0; SO_ERR_not_so (set untouched).
int SO_ask_parent_frecs_1(tag_t so, logical depth_one, Vorn::FEATURE_RECORD* record, Vorn::OM::Set* set);

}  // extern "C"
