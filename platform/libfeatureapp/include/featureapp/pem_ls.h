#pragma once
// Labelling schemes: the record a feature fills with what each of its output
// entities comes from, so that labels survive an update. The feature core
// hands a scheme to the feature's ask_labeling_scheme and reads it back.

#include <vector>

#include "foundry/om.h"
#include "foundry/types.h"

extern "C" {
enum PEM_ls_error_e {
  FEATAPP_ERR_unequal_lists = 5550003,  // the lists of one call differ in length (nothing added)
  FEATAPP_ERR_no_record = 5550004,      // parameters that no feature record owns
};
}

namespace Vorn {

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

  // The generic scheme of a feature's parameters: one entry per face of the
  // owning record's tool body, in the body's face order, with the record as
  // its parent and its position (from 1) as its label; with by_label the
  // label is the face's own feature label where it has one. Codes: 0;
  // FEATAPP_ERR_no_record for parameters without a record.
  int PopulateGenericIndexBasedLS(OM::Object* parms, bool by_label);

  const std::vector<TrackingEntry>& Entries() const { return m_entries; }

 private:
  std::vector<TrackingEntry> m_entries;
};

}  // namespace Vorn
