#pragma once
// Measurement helpers of information listings: the work part's units label
// and the dependency listing of an entity.

#include "foundry/types.h"

extern "C" {

// The label of the work part's units for the measure (1 lengths):
// "Units: mm" or "Units: in"; "Units: none" without a work part.
const char* MEASUREMENT_UTIL_make_units_label(int measure);
// Writes to the listing window the entity's dependency lines: the smart
// object's direct parents in definition order, or that it has none.
void MEASUREMENT_UTIL_eid_dependency(tag_t entity);

}  // extern "C"
