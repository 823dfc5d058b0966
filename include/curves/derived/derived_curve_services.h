#pragma once
// Services of the derived curve features that other subsystems call.

#include "brenfold_export.h"
#include "featurebase/types.h"
#include "foundry/types.h"
#include "foundry/ustring.h"

// Text made into a user-visible string.
Vorn::UString temporary_name_ustring(const char* text);

// ECP_remove_parms and its forms.
#include "curves/derived/remove_parms/remove_parms.h"
