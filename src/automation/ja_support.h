#pragma once
// What the generated automation units share besides the journaling manager.

#include "foundry/types.h"

// A builder that has no feature yet gets its class's default values; one
// that edits a feature keeps the feature's.
bool ja_builder_needs_defaults(tag_t builder);

// Unit-dependent defaults: the work part is in inches (units code 1); no
// work part counts as millimetres.
bool ja_work_part_in_inches();
