// Labelling schemes filled by the features' ask_labeling_scheme.

#include "featureapp/pem_ls.h"

#include "featurebase/track_label.h"
#include "foundry/om.h"

namespace Vorn {

// Collects labelling entries that tie an output entity to a label and parents, or to tracking
// objects. Both ways of adding take parallel lists and add nothing when their lengths differ.
// Tracking objects passed in belong to the scheme from then on, and its destructor deletes them.
int PEM_ls::AddTrackingData(const std::vector<std::vector<tag_t>>& parents, const std::vector<tag_t>& entities,
                            const std::vector<int>& labels) {
  if (parents.size() != entities.size() || entities.size() != labels.size()) return FEATAPP_ERR_unequal_lists;
  for (size_t i = 0; i < entities.size(); ++i) m_entries.push_back(TrackingEntry{parents[i], entities[i], labels[i]});
  return 0;
}

int PEM_ls::AddTrackingData(const std::vector<TRACK_origination*>& originations, const std::vector<tag_t>& entities,
                            const std::vector<TRACK_source_entity*>& sources) {
  if (originations.size() != entities.size() || entities.size() != sources.size()) {
    // Ownership passes even on failure, so the caller must not delete these objects after an
    // error.
    for (TRACK_origination* o : originations)
      if (o) OM_delete_object(o);
    for (TRACK_source_entity* s : sources)
      if (s) OM_delete_object(s);
    return FEATAPP_ERR_unequal_lists;
  }
  for (size_t i = 0; i < entities.size(); ++i) {
    TrackingEntry entry;
    entry.entity = entities[i];
    entry.origination = originations[i];
    entry.source = sources[i];
    m_entries.push_back(entry);
  }
  return 0;
}

PEM_ls::~PEM_ls() {
  for (TrackingEntry& e : m_entries) {
    // An object may sit in one entry only, or it would be deleted twice here.
    if (e.origination) OM_delete_object(e.origination);
    if (e.source) OM_delete_object(e.source);
  }
}

}  // namespace Vorn
