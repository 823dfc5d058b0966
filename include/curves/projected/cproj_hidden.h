#pragma once
// Hidden normal projections: projected curve features a sketch owns as
// slaves, updated through their own apply and re-projection.

#include "brenfold_export.h"
#include "featurebase/feature_record.h"
#include "foundry/types.h"

extern "C" {

// Registers the hidden projection's name and apply callbacks and its
// feature attributes (never suppressed, reordered, inquired or copied alone).
BRENFOLD_API void CPROJ_HIDDEN_init_method(void);
// Whether the feature's parameters are exactly a hidden normal projection's.
BRENFOLD_API bool CPROJ_is_hidden_cproj(Vorn::FEATURE_RECORD* frec);
// Whether the feature owning the curve is a hidden normal projection.
BRENFOLD_API bool CPROJ_is_hidden_cproj_curve(unsigned curve);
// Apply: kind 1 updates, kind 2 edits the projection (under a mark for the
// part's global feature); 0 or the failure code.
BRENFOLD_API int cproj_hidden_apply(Vorn::FEATURE_RECORD* frec, int kind);
}
