// Labelling schemes filled by the features' ask_labeling_scheme.

#include "featureapp/pem_ls.h"

namespace Vorn {

int PEM_ls::AddTrackingData(const std::vector<std::vector<tag_t>>& parents, const std::vector<tag_t>& entities,
                            const std::vector<int>& labels) {
  if (parents.size() != entities.size() || entities.size() != labels.size()) return FEATAPP_ERR_unequal_lists;
  for (size_t i = 0; i < entities.size(); ++i) m_entries.push_back(TrackingEntry{parents[i], entities[i], labels[i]});
  return 0;
}

}  // namespace Vorn
