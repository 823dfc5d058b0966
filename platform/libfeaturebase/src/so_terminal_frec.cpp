// The terminal feature record of a smart object: the latest in the history
// of the record that made it and the records its parent chains hang on.

#include "document/part.h"
#include "document/so.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/so_parents.h"
#include "foundry/holders.h"

extern "C" Vorn::FEATURE_RECORD* SO_ask_terminal_frec(tag_t so, tag_t part) {
  if (!SO_is_so(so)) return nullptr;
  Vorn::TagSetHolder set(OM_create_tag_set());
  if (SO_ask_parent_frecs_1(so, false, nullptr, set.get()) != 0) return nullptr;
  int count = 0;
  Vorn::PoolArray<OM_object_t*> members;
  OM_flatten_set(set.get(), &count, members.out());
  // The record that made the smart object itself counts too.
  Vorn::FEATURE_RECORD* latest = MODL_ask_feature_of_rm_entity(so);
  if (latest && part && PART_ask_part_of_object(latest->GetTag()) != part) latest = nullptr;
  for (int i = 0; i < count; ++i) {
    auto* f = static_cast<Vorn::FEATURE_RECORD*>(static_cast<Vorn::OM::Object*>(members[i]));
    if (part && PART_ask_part_of_object(f->GetTag()) != part) continue;
    if (!latest || FREC_sort_frecs(latest, f) == -1) latest = f;
  }
  return latest;
}
