#pragma once
#include "featurebase/cmcp_so_ui_parents.h"
// Parents of smart objects as the feature core sees them: their direct
// parents, the feature records they hang on, and their entries in the
// parent lists of dialogs.

#include "featurebase/cmcp.h"
#include "featurebase/feature_record.h"
#include "foundry/containers.h"

extern "C" {


// The direct parents of the given kind into the set (the smart object itself
// and the asking record left out). 0; SO_ERR_not_so (set untouched).
int SO_ask_parents_1(tag_t so, int kind, void* record, Vorn::OM::Set* set);  // record: a Vorn::FEATURE_RECORD*
// The feature records the smart object depends on, other than the asking
// record: with depth_one, the first record met on each parent chain; else
// every record up the chains. 0; SO_ERR_not_so (set untouched).
int SO_ask_parent_frecs_1(tag_t so, logical depth_one, Vorn::FEATURE_RECORD* record, Vorn::OM::Set* set);

}  // extern "C"
