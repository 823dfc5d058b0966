// UI parents of smart objects.

#include "featurebase/cmcp_so_ui_parents.h"

#include <cstdio>
#include <vector>

#include "document/rm.h"
#include "document/so.h"
#include "foundry/memory.h"

namespace {

std::vector<tag_t> SoUiParentTags(tag_t so, bool expose) {
  std::vector<tag_t> out;
  if (!SO_is_so(so)) return out;
  if (expose) {
    out.push_back(so);
    return out;
  }
  int n = 0;
  tag_t* parents = nullptr;
  SO_ask_parent_tags(so, 0, &n, &parents);
  for (int i = 0; i < n; ++i)
    if (RM_is_object(parents[i]) && RM_is_entity_displayable(parents[i])) out.push_back(parents[i]);
  SM_free(parents);
  return out;
}

}  // namespace

extern "C" {

logical CMCP_IsValidSoToExposeInUi(tag_t so) {
  return SO_is_so(so) && RM_is_entity_displayable(so) && !SO_IsSoInternal(so);
}

void CMCP_ask_so_ui_parents(tag_t so, tag_t, logical expose, const char* label, logical, int, int,
                            CMCP_parent_select_c** entries, int* count) {
  if (!entries || !count) return;
  const std::vector<tag_t> tags = SoUiParentTags(so, expose);
  if (tags.empty()) return;
  *entries = static_cast<CMCP_parent_select_c*>(
      SM_realloc(*entries, (*count + tags.size()) * sizeof(CMCP_parent_select_c)));
  for (size_t i = 0; i < tags.size(); ++i) {
    CMCP_parent_select_c& e = (*entries)[*count + i];
    CMCP_init_cmcp_parent_select(&e);
    CMCP_ask_triple_of_tag(tags[i], &e);
    std::snprintf(e.label, sizeof e.label, "%s", label ? label : "");
  }
  *count += static_cast<int>(tags.size());
}

void CMCP_ask_so_ui_parents_2(tag_t so, tag_t, logical expose, int* count, tag_t** tags) {
  const std::vector<tag_t> found = SoUiParentTags(so, expose);
  *count = static_cast<int>(found.size());
  *tags = found.empty() ? nullptr : static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
  for (size_t i = 0; i < found.size(); ++i) (*tags)[i] = found[i];
}

}  // extern "C"
