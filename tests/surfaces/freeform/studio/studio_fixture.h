#pragma once
// Studio surface parameters on the skin fixture's block: ring sections and
// guides, and writes of the side arrays.

#include <string>
#include <vector>

#include "docshape/section.h"
#include "document/part.h"
#include "foundry/om.h"
#include "skin_fixture.h"
#include "vorn/GENERAL_SURF_parms.h"

namespace skin_tests {

class StudioPart : public SkinPart {
 protected:
  using P = Vorn::GENERAL_SURF_parms;
  P* Studio(int sections, int guides) {
    ParmsSpec spec;
    spec.cls = Vorn::GENERAL_SURF_parmsClassId;
    spec.method = 2;
    spec.sections = Rings(sections, 40);
    spec.guides = Rings(guides, 50);
    return static_cast<P*>(Parms(spec));
  }
  static void Ints(OM_object_t* p, const Vorn::OM::AttributeId& a, std::vector<int> values) {
    OM_set_array_length(p, a, static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) OM_set_int_elem(p, a, static_cast<int>(i), values[i]);
  }
  static void Objects(OM_object_t* p, const Vorn::OM::AttributeId& a, std::vector<Vorn::OM::Object*> values) {
    OM_set_array_length(p, a, static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) OM_set_pointer_elem(p, a, static_cast<int>(i), values[i]);
  }
  static void Tags(OM_object_t* p, const Vorn::OM::AttributeId& a, std::vector<tag_t> values) {
    OM_set_array_length(p, a, static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) OM_set_tag_elem(p, a, static_cast<int>(i), values[i]);
  }
  tag_t Collector(std::vector<std::string> names) {
    Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(CONTEXT_ask_work_part());
    for (const std::string& n : names) SC_collector_add_input(c, referenced.face(n)->GetTag());
    return OM_ask_object_tag(c);
  }
};

}  // namespace skin_tests
