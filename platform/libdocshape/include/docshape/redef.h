#pragma once
// Redefinition checks of feature records.
#include "featurebase/feature_record.h"
#include "foundry/types.h"
extern "C" {
// True when every parent feature of the record (the records among its
// parents and the features that own its parent entities) is older than the
// record by time stamp; false for no record.
logical MODL_REDEF_check_frec_timestamp(Vorn::FEATURE_RECORD* record);
}
