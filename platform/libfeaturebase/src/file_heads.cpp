// The head of a part file: the part's feature history, which takes the new
// feature records of the part into its lists.

#include <map>

#include "featurebase/feature_record.h"
#include "foundry/file_head.h"
#include "internal.h"

namespace {

class PartFileHead final : public Vorn::OM_file_head {
 public:
  explicit PartFileHead(tag_t part) : m_part(part) {}
  // Included into the history of the part whose file holds it.
  void AddNewFeatureRecord(OM_object_t* record) override {
    auto* r = dynamic_cast<Vorn::FEATURE_RECORD*>(record);
    if (r && Vorn::fb::PartOf(r) == m_part) CM_include_frec(r, true);
  }

 private:
  tag_t m_part;
};

// One head per part, for the session (a head holds only its part's tag).
Vorn::OM_file_head* PartFileHeadOf(const OM_object_t* object) {
  static auto* heads = new std::map<tag_t, PartFileHead>();
  const tag_t part = Vorn::fb::PartOf(const_cast<OM_object_t*>(object));
  if (!part) return nullptr;
  return &heads->try_emplace(part, part).first->second;
}

const bool g_file_head_finder_registered = (OM_register_file_head_finder(PartFileHeadOf), true);

}  // namespace
