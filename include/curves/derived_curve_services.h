#pragma once
// Services of the derived curve features that other subsystems call.

#include "brenfold_export.h"
#include "featurebase/types.h"
#include "foundry/types.h"
#include "foundry/ustring.h"

// Text made into a user-visible string.
Vorn::UString temporary_name_ustring(const char* text);

// Removes the parameters of each valid record in turn through its family's
// remove-parameters routine (a spline law feature: MODL_law_remove_parms), so
// that its output curves stay as curves without a feature, logs the removed
// parameter objects for deletion and runs the update. Stops at the first
// non-zero code and returns it; 0 otherwise.
extern "C" BRENFOLD_API int ECP_remove_parms(int count, Vorn::FEATURE_RECORD** records);
