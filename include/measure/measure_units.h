#pragma once
// Units of the generic measures.

#include "brenfold_export.h"
#include "foundry/types.h"

extern "C" {
// The base unit of a measure kind in the work part's unit system (metric or
// English by the part's units); 0 when there is none.
BRENFOLD_API tag_t JAUTL_GENERIC_MEASURE_ask_base_unit(int measure);
}
