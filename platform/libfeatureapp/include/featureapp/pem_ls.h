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
class TRACK_origination;
class TRACK_source_entity;

class PEM_ls {
 public:
  // One output entity: the parents it comes from and its label, or the
  // origination and source objects that say where it came from.
  struct TrackingEntry {
    std::vector<tag_t> parents;
    tag_t entity = 0;
    int label = 0;
    TRACK_origination* origination = nullptr;
    TRACK_source_entity* source = nullptr;
  };

  PEM_ls() = default;
  // Deletes the origination and source objects it was given.
  ~PEM_ls();
  PEM_ls(const PEM_ls&) = delete;
  PEM_ls& operator=(const PEM_ls&) = delete;

  // Adds entry i for every i of three parallel lists, in their order.
  // Codes: 0; FEATAPP_ERR_unequal_lists.
  int AddTrackingData(const std::vector<std::vector<tag_t>>& parents, const std::vector<tag_t>& entities,
                      const std::vector<int>& labels);
  // The same with an origination and a source object per entity, which the
  // scheme takes over (with unequal lists it deletes them and adds nothing).
  int AddTrackingData(const std::vector<TRACK_origination*>& originations, const std::vector<tag_t>& entities,
                      const std::vector<TRACK_source_entity*>& sources);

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
