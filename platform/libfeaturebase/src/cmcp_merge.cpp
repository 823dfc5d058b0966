// Merging lists of UI parent entries.

#include "featurebase/cmcp_merge.h"

#include "foundry/memory.h"

extern "C" {

// Merges by tag: a match is replaced in its place and a new tag is appended. Entries with tags 5,
// 7 merged with 7, 9 become 5, 7, 9, with 7 taken from temp. If temp repeats a tag, its last entry
// wins.
void CMCP_MergeAndReplace(CMCP_parent_select_c** entries, int* count, const CMCP_parent_select_c* temp,
                          int temp_count) {
  if (!entries || !count || !temp || temp_count <= 0) return;
  for (int i = 0; i < temp_count; ++i) {
    int at = -1;
    for (int j = 0; j < *count && at < 0; ++j)
      if ((*entries)[j].tag == temp[i].tag) at = j;
    if (at < 0) {
      *entries = static_cast<CMCP_parent_select_c*>(SM_realloc(*entries, sizeof(CMCP_parent_select_c) * (*count + 1)));
      at = (*count)++;
      CMCP_init_cmcp_parent_select(&(*entries)[at]);
    } else {
      // The old triples must be freed first, since the init clears their pointer.
      CMCP_free_cmcp_parent_select(&(*entries)[at]);
      CMCP_init_cmcp_parent_select(&(*entries)[at]);
    }
    CMCP_copy_cmcp_parent_select(&(*entries)[at], &temp[i]);
  }
}

}  // extern "C"
