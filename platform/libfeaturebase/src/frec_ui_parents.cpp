// The user-interface parents of a feature and the entries of their lists.

#include <cstdio>

#include "featurebase/cmcp.h"
#include "featurebase/fmi.h"
#include "foundry/memory.h"

extern "C" int FREC_ask_ui_parents(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  if (parents) *parents = nullptr;
  if (count) *count = 0;
  if (!record || !parents || !count) return 0;
  return FMI_invoke_ui_parents(record, parents, count);
}

extern "C" CMCP_parent_select_c* CMCP_append_ui_parent(CMCP_parent_select_c** parents, int* count, tag_t object,
                                                       const char* label) {
  *parents = static_cast<CMCP_parent_select_c*>(SM_realloc(*parents, (*count + 1) * sizeof(CMCP_parent_select_c)));
  CMCP_parent_select_c* entry = *parents + *count;
  CMCP_init_cmcp_parent_select(entry);
  std::snprintf(entry->label, sizeof entry->label, "%s", label ? label : "");
  CMCP_ask_triple_of_tag(object, entry);
  ++*count;
  return entry;
}
