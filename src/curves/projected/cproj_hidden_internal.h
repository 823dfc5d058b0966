#pragma once
// The hidden normal projection's create-body method, registered with the
// projected curve family (library only, not exported).

#include "featurebase/feature_record.h"

// Body 0; the re-projection of a hidden normal projection (DoApply without
// suppressed features), 0 for any other parameters.
int cproj_hidden_create_body(Vorn::FEATURE_RECORD* frec, int mode, int* body);
