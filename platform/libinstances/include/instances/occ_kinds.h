#pragma once
// Kinds of occurrences: a part occurrence places a whole component, an
// entity occurrence one object of it. A single part has neither; the
// occurrences tests register (instances/occ.h) are entity occurrences
// unless marked as part occurrences.

#include "foundry/types.h"

extern "C" {

logical OCC_is_part_occurrence(tag_t tag);
logical OCC_is_entity_occurrence(tag_t tag);

}  // extern "C"

// Test hook: the registered occurrence places a component (true) or an
// object (false, the default).
void OCC_TEST_set_part_occurrence(tag_t occurrence, bool part);
