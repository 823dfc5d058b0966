// The user-interface parents of a feature.

#include "featurebase/cmcp.h"
#include "featurebase/fmi.h"

extern "C" int FREC_ask_ui_parents(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count) {
  if (parents) *parents = nullptr;
  if (count) *count = 0;
  if (!record || !parents || !count) return 0;
  return FMI_invoke_ui_parents(record, parents, count);
}
