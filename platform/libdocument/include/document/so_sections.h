#pragma once
// The section and the collector a smart object is built on: what its
// definition holds, as the definition's class (or the nearest base class
// that registered) tells.

#include "foundry/om.h"
#include "foundry/types.h"

extern "C" {

// Tag of the section (or collector) a definition holds; 0 for none.
typedef tag_t (*SO_held_builder_fn_t)(tag_t so, OM_object_t* parms);

// Registers (or replaces) how a definition class answers its section and
// its collector; either may be null (the class holds none of that kind).
// Codes: 0; SO_ERR_bad_class for class 0.
int SO_register_section_and_collector(int class_id, SO_held_builder_fn_t section, SO_held_builder_fn_t collector);

tag_t SO_ask_section_of_so(tag_t so);    // 0: not a smart object, or none held
tag_t SO_ask_collector_of_so(tag_t so);  // 0: not a smart object, or none held
}
