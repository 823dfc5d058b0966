#pragma once
// Labelling schemes: the record a feature fills with what each of its output
// entities comes from, so that labels survive an update. The feature core
// hands a scheme to the feature's ask_labeling_scheme and reads it back.

#include <vector>

#include "foundry/types.h"

extern "C" {
enum PEM_ls_error_e {
  FEATAPP_ERR_unequal_lists = 5550003,  // the lists of one call differ in length (nothing added)
};
}

namespace Vorn {

class FEATURE_PARMS;

class PEM_ls {
 public:
  // One output entity: the parents it comes from and its label.
  struct TrackingEntry {
    std::vector<tag_t> parents;
    tag_t entity = 0;
    int label = 0;
  };

  // Adds entry i for every i of three parallel lists, in their order.
  // Codes: 0; FEATAPP_ERR_unequal_lists.
  int AddTrackingData(const std::vector<std::vector<tag_t>>& parents, const std::vector<tag_t>& entities,
                      const std::vector<int>& labels);

  // The generic labelling by index: one entry per output of the feature
  // that owns the parameters (its children as the feature core lists
  // them), labelled 1, 2, ... in that order; with the record as parent
  // when withRecord. Codes: 0; nothing added without an owning record.
  int PopulateGenericIndexBasedLS(FEATURE_PARMS* parms, bool withRecord);

  const std::vector<TrackingEntry>& Entries() const { return m_entries; }

 private:
  std::vector<TrackingEntry> m_entries;
};

}  // namespace Vorn
