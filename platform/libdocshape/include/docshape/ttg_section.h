#pragma once
// The text engine's base curve of a section: the section's output curves
// in loop order as one curve record (the glyph engine places characters
// along it). It lives with the sections, which the geometry library the
// rest of the engine belongs to cannot read.

#include "foundry/types.h"

struct OZ_CURVE_struct_s;

extern "C" {

// One B-curve record through the output curves of the section (tag), each
// in the sense that continues the one before, the first in the sense the
// section runs it; parameter 0 to 1. The caller frees it (evcrvf). Codes:
// 0; DOCSHAPE_ERR_bad_input for a tag that is no section, one without
// curves or curves that do not chain within the section's distance
// tolerance (*curve null).
int TTG_create_curve_from_section(tag_t section, struct OZ_CURVE_struct_s** curve);

}  // extern "C"
