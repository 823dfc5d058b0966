// The feature records of a target: a part's whole history, or the records of
// the work part that build a kernel body.

#include <vector>

#include "document/part.h"
#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "foundry/memory.h"
#include "foundry/om.h"

// Resolves the target as a part or, failing that, as a body number. A part keeps all of its
// records; a body keeps those of the work part whose tool body equals the target. The result is an
// SM_alloc array that the caller frees, with its length returned; no match gives zero and a null
// array.
extern "C" int CM_tmp_get_all_frecs_of_target(int target, Vorn::FEATURE_RECORD*** records) {
  if (records) *records = nullptr;
  if (!records || target == 0) return 0;
  const tag_t as_tag = static_cast<tag_t>(target);
  OM_object_t* object = TAG_ask_pointer_of_tag(as_tag);
  const int part_class = OM_ask_class_id_of_name("Vorn::PART_part");
  // An unregistered part class has id 0, which sends the target down the body path.
  const bool part = object && part_class && OM_is_subclass(OM_ask_object_class(object), part_class);
  int n = 0;
  Vorn::FEATURE_RECORD** all = nullptr;
  FREC_ask_frecs_of_part(part ? as_tag : CONTEXT_ask_work_part(), &n, &all);
  std::vector<Vorn::FEATURE_RECORD*> kept;
  for (int i = 0; i < n; ++i)
    if (part || FREC_ask_tool_body(all[i]) == target) kept.push_back(all[i]);
  SM_free(all);
  if (kept.empty()) return 0;
  *records = static_cast<Vorn::FEATURE_RECORD**>(SM_alloc(sizeof(Vorn::FEATURE_RECORD*) * kept.size()));
  for (size_t i = 0; i < kept.size(); ++i) (*records)[i] = kept[i];
  return static_cast<int>(kept.size());
}
