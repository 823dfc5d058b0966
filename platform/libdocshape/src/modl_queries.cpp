// The feature of a model entity.

#include "docshape/modl.h"
#include "document/part.h"
#include "foundry/holders.h"

// Finds the feature a model entity belongs to among the feature records that reference it. Records
// from another part are skipped, and of the rest the one FREC_sort_frecs puts first wins. An
// unknown tag or no match gives null.
extern "C" Vorn::FEATURE_RECORD* MODL_ask_feature_of_rm_entity(tag_t entity) {
  OM_object_t* object = TAG_ask_pointer_of_tag(entity);
  if (!object) return nullptr;
  int n = 0;
  Vorn::PoolArray<OM_object_t*> referencing;
  OM_ask_referencing_top_objects(object, Vorn::FEATURE_RECORD::ThisClassId, &n, referencing.out());
  Vorn::FEATURE_RECORD* answer = nullptr;
  for (int i = 0; i < n; ++i) {
    auto* r = static_cast<Vorn::FEATURE_RECORD*>(referencing[i]);
    if (PART_ask_part_of_object(OM_ask_object_tag(r)) != PART_ask_part_of_object(entity)) continue;
    if (!answer || FREC_sort_frecs(r, answer) == -1) answer = r;
  }
  return answer;
}
