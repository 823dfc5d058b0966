#pragma once
// The section and the collector a smart object is built on. Smart objects
// of this host are built on entities only, so none has either.

#include "foundry/types.h"

extern "C" {
tag_t SO_ask_section_of_so(tag_t so);    // 0: none
tag_t SO_ask_collector_of_so(tag_t so);  // 0: none
}
