#pragma once
// Object tests of the constraint-based datums.

#include "brenfold_export.h"
#include "foundry/types.h"

extern "C" {
// A face of a solid body: a live entity of type 70, subtype 2.
BRENFOLD_API bool CONSTR_MNGMT__is_solid_face(tag_t tag);
}
