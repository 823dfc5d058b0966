#pragma once
// Pieces shared by the curve length feature's files.

#include <utility>
#include <vector>

#include "docshape/section.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/om.h"

namespace curvelength {

// The section of a tag; null for anything else.
inline Vorn::SC_section* SectionOf(tag_t tag) {
  OM_object_t* object = tag ? TAG_ask_pointer_of_tag(tag) : nullptr;
  if (!object || !OM_is_subclass(OM_ask_object_class(object), Vorn::SC_section::ThisClassId)) return nullptr;
  return static_cast<Vorn::SC_section*>(object);
}

// Curves made for a result: put to sleep and logged for deletion at scope
// exit unless released.
class Copies {
 public:
  explicit Copies(int count) : m_tags(count, 0) {}
  ~Copies() {
    for (tag_t tag : m_tags) {
      if (!tag || !RM_is_entity(tag)) continue;
      RM_set_sleep_state(tag, true);
      UPDATE_log_entity_to_delete(tag);
    }
  }
  Copies(const Copies&) = delete;
  Copies& operator=(const Copies&) = delete;
  tag_t& operator[](int i) { return m_tags[i]; }
  tag_t* data() { return m_tags.data(); }
  void release() { m_tags.clear(); }

 private:
  std::vector<tag_t> m_tags;
};

}  // namespace curvelength
