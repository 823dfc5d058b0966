#pragma once
// Parents of smart objects as the feature core sees them: their direct
// parents and the feature records they hang on.

#include "featurebase/cmcp_so_ui_parents.h"  // the UI parents of smart objects
#include "featurebase/feature_record.h"
#include "foundry/containers.h"

extern "C" {

// The direct parents of the given kind into the set (the smart object itself
// and the asking record left out). 0; SO_ERR_not_so (set untouched).
int SO_ask_parents_1(tag_t so, int kind, Vorn::FEATURE_RECORD* record, Vorn::OM::Set* set);
// The feature records the smart object depends on, other than the asking
// record: with depth_one, the first record met on each parent chain; else
// every record up the chains. 0; SO_ERR_not_so (set untouched).
int SO_ask_parent_frecs_1(tag_t so, logical depth_one, Vorn::FEATURE_RECORD* record, Vorn::OM::Set* set);
// Of the record that made the smart object and the feature records up its
// parent chains, those that live in the part (0: any part), the latest in
// the history; null for none or for a tag that is no smart object.
Vorn::FEATURE_RECORD* SO_ask_terminal_frec(tag_t so, tag_t part);

}  // extern "C"
