#pragma once
// Kinds of parts: every part here is a modelling part, kind 0; the other
// kinds (drawings, analysis and assembly-only parts) are not made here.

#include "foundry/types.h"

extern "C" {
enum AP_part_kind_e { AP_kind_modelling = 0 };
// Whether the part is of the kind; false for a tag that is no part.
logical AP_is_type(tag_t part, int kind);
}
