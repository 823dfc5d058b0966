#pragma once
// The feature records a smart object hangs on, as the feature core sees them.

#include "featurebase/feature_record.h"
#include "foundry/containers.h"

extern "C" {

// The feature records the smart object depends on, other than the asking
// record: with depth_one, the first record met on each parent chain; else
// every record up the chains. 0; SO_ERR_not_so (set untouched).
int SO_ask_parent_frecs_1(tag_t so, logical depth_one, Vorn::FEATURE_RECORD* record, Vorn::OM::Set* set);

}  // extern "C"
