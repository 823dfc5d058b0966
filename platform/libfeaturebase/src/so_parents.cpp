// Parents of smart objects for the feature core.

#include "featurebase/so_parents.h"

#include <set>
#include <vector>

#include "document/so.h"
#include "featurebase/es_dcurve.h"
#include "foundry/holders.h"
#include "foundry/memory.h"

namespace {

// A failing query gives no parents, the same as an object without any. Zero tags and the object
// itself are left out, so callers get real, other objects.
std::vector<tag_t> SoParentTags(tag_t so, int kind) {
  int n = 0;
  Vorn::PoolArray<tag_t> tags;
  if (SO_ask_parent_tags(so, kind, &n, tags.out()) != 0) return {};
  std::vector<tag_t> out;
  for (int i = 0; i < n; ++i)
    if (tags[i] && tags[i] != so) out.push_back(tags[i]);
  return out;
}

void SoParentRecords(tag_t so, bool depth_one, Vorn::FEATURE_RECORD* asking, Vorn::OM::Set* set,
                     std::set<tag_t>& seen) {
  for (tag_t parent : SoParentTags(so, 0)) {
    // A parent reached by two paths is visited once, and a loop among smart objects ends here.
    if (!seen.insert(parent).second) continue;
    Vorn::FEATURE_RECORD* f = MODL_ask_feature_of_rm_entity(parent);
    if (f && f != asking) {
      OM_insert_into_set(set, f);
      // With depth_one the walk stops at the first record on a path. The asking record is not
      // inserted, but the walk still goes on through it.
      if (depth_one) continue;
    }
    if (SO_is_so(parent)) SoParentRecords(parent, depth_one, asking, set, seen);
  }
}

}  // namespace

extern "C" {

int SO_ask_parents_1(tag_t so, int kind, Vorn::FEATURE_RECORD* record, Vorn::OM::Set* set) {
  if (!SO_is_so(so)) return SO_ERR_not_so;
  const tag_t asking = record ? record->GetTag() : 0;
  for (tag_t parent : SoParentTags(so, kind))
    if (parent != asking) OM_insert_into_tag_set(set, parent);
  return 0;
}

int SO_ask_parent_frecs_1(tag_t so, logical depth_one, Vorn::FEATURE_RECORD* record, Vorn::OM::Set* set) {
  if (!SO_is_so(so)) return SO_ERR_not_so;
  // The start object counts as seen, so a chain leading back to it stops.
  std::set<tag_t> seen{so};
  SoParentRecords(so, depth_one, record, set, seen);
  return 0;
}

}  // extern "C"
