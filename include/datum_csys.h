#pragma once
// Datum coordinate system features as a unit: whether a feature is one, and
// its components.

#include "brenfold_export.h"
#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {

// The seven components of a datum coordinate system feature: origin point,
// XY, YZ and ZX planes, X, Y and Z axes. The array is left alone for a null
// record or array, or a record of another kind.
BRENFOLD_API void DATUM_CSYS__ask_feature_components(Vorn::FEATURE_RECORD* record, tag_t components[7]);
// The record's parameters are datum coordinate system parameters.
BRENFOLD_API bool DATUM_CSYS_is_csys_frec(Vorn::FEATURE_RECORD* record);

}  // extern "C"
