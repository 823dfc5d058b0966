#pragma once
// UI parents of smart objects: whether a smart object may itself be shown as
// a parent in dialogs, and the entries or tags listed for one.

#include "featurebase/cmcp.h"

extern "C" {

// A live, displayable smart object that is not internal.
logical CMCP_IsValidSoToExposeInUi(tag_t so);
// Appends to *entries (grown with SM_realloc; *count grows): with expose,
// one entry for the smart object itself; otherwise one per direct parent
// that is a displayable object, in parent order. Each entry has the label
// and the filter data of its tag. The internal flag and the selection
// ranges (-1: any) select nothing here. Nothing for a tag that is no smart
// object.
void CMCP_ask_so_ui_parents(tag_t so, tag_t owner, logical expose, const char* label, logical internal, int low,
                            int high, CMCP_parent_select_c** entries, int* count);
// The tags CMCP_ask_so_ui_parents would list, in a new array (SM_alloc;
// null when none).
void CMCP_ask_so_ui_parents_2(tag_t so, tag_t owner, logical expose, int* count, tag_t** tags);

}  // extern "C"
