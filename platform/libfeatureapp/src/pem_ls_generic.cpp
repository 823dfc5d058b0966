// The generic labelling scheme: a feature's outputs labelled by index.

#include "featureapp/pem_ls.h"
#include "featurebase/feature_parms.h"
#include "featurebase/feature_record.h"
#include "featurebase/fmi.h"
#include "foundry/containers.h"
#include "foundry/holders.h"
#include "foundry/memory.h"

namespace Vorn {

// Labels the children of the feature record that owns the given parameters by their position, and
// adds them to the scheme. A missing owner, one that is no feature record, or a record without
// children counts as success with nothing added.
int PEM_ls::PopulateGenericIndexBasedLS(FEATURE_PARMS* parms, bool withRecord) {
  OM_object_t* owner = parms ? OM_ask_owner(parms) : nullptr;
  if (!owner || !OM_is_subclass(OM_ask_object_class(owner), FEATURE_RECORDClassId)) return 0;
  auto* record = static_cast<FEATURE_RECORD*>(owner);
  OM::Set* children = nullptr;
  FMI_invoke_ask_rm_children(record, &children);
  TagSetHolder held(children);
  if (!children) return 0;
  int n = 0;
  PoolArray<tag_t> tags;
  OM_flatten_tag_set(children, &n, tags.out());
  std::vector<std::vector<tag_t>> parents;
  std::vector<tag_t> entities;
  std::vector<int> labels;
  for (int i = 0; i < n; ++i) {
    parents.push_back(withRecord ? std::vector<tag_t>{record->GetTag()} : std::vector<tag_t>{});
    entities.push_back(tags.get()[i]);
    // Labels start at 1 and follow the flattened order, so three children get 1, 2 and 3.
    labels.push_back(i + 1);
  }
  return AddTrackingData(parents, entities, labels);
}

}  // namespace Vorn
