#pragma once
// Merging lists of UI parent entries.

#include "featurebase/cmcp.h"

extern "C" {

// Merges count temporary entries into the caller's list: an entry whose tag
// the list already holds replaces that entry, any other is appended (the
// list grows with SM_realloc). The temporary entries are copied; they stay
// the caller's.
void CMCP_MergeAndReplace(CMCP_parent_select_c** entries, int* count, const CMCP_parent_select_c* temp,
                          int temp_count);

}  // extern "C"
