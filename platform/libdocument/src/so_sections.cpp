// Sections and collectors of smart objects, answered by their definition
// classes along the class chain.

#include "document/so_sections.h"

#include <map>
#include <utility>

#include "document/so.h"

namespace {

using Answers = std::pair<SO_held_builder_fn_t, SO_held_builder_fn_t>;

std::map<int, Answers>& HeldBuilders() {
  static std::map<int, Answers> answers;
  return answers;
}

// The nearest class of the definition that answers for the kind asked.
tag_t HeldBuilder(tag_t so, bool section) {
  OM_object_t* parms = SO_is_so(so) ? SO_ask_parms(so) : nullptr;
  if (!parms) return 0;
  for (int c = parms->GetClassId(); c != 0; c = OM_ask_parent_class(c)) {
    auto it = HeldBuilders().find(c);
    if (it == HeldBuilders().end()) continue;
    if (SO_held_builder_fn_t f = section ? it->second.first : it->second.second) return f(so, parms);
  }
  return 0;
}

}  // namespace

extern "C" {

int SO_register_section_and_collector(int class_id, SO_held_builder_fn_t section, SO_held_builder_fn_t collector) {
  if (class_id == 0) return SO_ERR_bad_class;
  HeldBuilders()[class_id] = {section, collector};
  return 0;
}

tag_t SO_ask_section_of_so(tag_t so) { return HeldBuilder(so, true); }
tag_t SO_ask_collector_of_so(tag_t so) { return HeldBuilder(so, false); }
}
