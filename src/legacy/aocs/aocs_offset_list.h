#pragma once
// The offset-on-face builder's list of section offsets ("Offsets", the
// template class "ExpressionSectionSetList" of "ObjectList") in the journal:
// "Append" adds one offset of a section, so that a replayed journal gives
// the new builder's list, and through it the builder, the same sections and
// offsets.

#include "brenfold_export.h"
#include "foundry/types.h"

// Appends an item of the section and offset expression to the list, its
// direction flag true for the section's own side; the item's index is the
// number of offsets of that section already listed, and a later offset is
// linked to the section's first. A list held by an offset-on-face builder
// also attaches the section to the builder and takes the offset in.
// 3520011 for list 0; 3520001 for a tag that is no such list, a section or
// expression tag of another class, the list left as it was.
extern "C" BRENFOLD_API int JA_EXPRESSION_SECTION_SET_LIST_append(tag_t list, tag_t section, tag_t expression,
                                                                  logical direction, tag_t* item);
