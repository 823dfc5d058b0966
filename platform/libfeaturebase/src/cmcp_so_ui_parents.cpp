// UI parents of smart objects.

#include "featurebase/cmcp_so_ui_parents.h"

#include <cstdio>
#include <vector>

#include "document/rm.h"
#include "document/so.h"
#include "foundry/memory.h"

namespace {

// The direct parents of a smart object, the object itself left out.
std::vector<tag_t> CmcpSoParentTags(tag_t so) {
  std::vector<tag_t> out;
  int n = 0;
  tag_t* parents = nullptr;
  // An object that is not smart and a failed query both give an empty list, which callers treat as
  // no parents.
  if (!SO_is_so(so) || SO_ask_parent_tags(so, 0, &n, &parents) != 0) return out;
  for (int i = 0; i < n; ++i)
    if (parents[i] && parents[i] != so) out.push_back(parents[i]);
  SM_free(parents);
  return out;
}

}  // namespace

extern "C" {

// All three tests must hold: a smart object, displayable, and not internal.
logical CMCP_IsValidSoToExposeInUi(tag_t so) {
  return SO_is_so(so) && RM_is_entity_displayable(so) && !SO_IsSoInternal(so);
}

// Appends one entry per direct parent to the caller's array. With 2 entries present and 3 parents,
// slots 2 to 4 are filled and the count becomes 5.
void CMCP_ask_so_ui_parents(tag_t so, tag_t, logical, const char* label, logical, int, int,
                            CMCP_parent_select_c** entries, int* count) {
  if (!entries || !count) return;
  const std::vector<tag_t> tags = CmcpSoParentTags(so);
  // Without parents the array and its count stay as they were.
  if (tags.empty()) return;
  *entries = static_cast<CMCP_parent_select_c*>(
      SM_realloc(*entries, (*count + tags.size()) * sizeof(CMCP_parent_select_c)));
  for (size_t i = 0; i < tags.size(); ++i) {
    CMCP_parent_select_c& e = (*entries)[*count + i];
    // The grown memory is uninitialised, and CMCP_ask_triple_of_tag frees the triples pointer it
    // finds, so the entry must be cleared first.
    CMCP_init_cmcp_parent_select(&e);
    CMCP_ask_triple_of_tag(tags[i], &e);
    e.tag = tags[i];
    // A long label is cut to fit the field and a null one becomes empty.
    std::snprintf(e.label, sizeof e.label, "%s", label ? label : "");
  }
  *count += static_cast<int>(tags.size());
}

// Both outputs must be non-null. The caller owns the SM_alloc array, which is null when there are
// no parents.
void CMCP_ask_so_ui_parents_2(tag_t so, tag_t, logical, int* count, tag_t** tags) {
  const std::vector<tag_t> found = CmcpSoParentTags(so);
  *count = static_cast<int>(found.size());
  *tags = found.empty() ? nullptr : static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
  for (size_t i = 0; i < found.size(); ++i) (*tags)[i] = found[i];
}

}  // extern "C"
