#pragma once
// UI parents of smart objects: whether a smart object may itself be shown as
// a parent in dialogs, and the entries or tags listed for one.

#include "featurebase/cmcp.h"

extern "C" {

// A live, displayable smart object that is not internal.
logical CMCP_IsValidSoToExposeInUi(tag_t so);
// Appends an entry for each direct parent of a smart object (the object
// itself left out), in parent order, to the list, which the callee grows
// with SM_realloc; each entry takes the label and the filter data of its
// tag. The flag, the internal flag and the selection ranges select nothing
// here. Anything that is not a smart object leaves the list as it is.
void CMCP_ask_so_ui_parents(tag_t so, tag_t owner, logical flag, const char* label, logical internal, int i1,
                            int i2, CMCP_parent_select_c** entries, int* count);
// The tags CMCP_ask_so_ui_parents lists, in a new array (SM_alloc; null when none).
void CMCP_ask_so_ui_parents_2(tag_t so, tag_t owner, logical flag, int* count, tag_t** tags);

}  // extern "C"
