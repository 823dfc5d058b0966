#pragma once
// Studio surface parameters on the skin fixture's block: ring sections and
// guides, and writes of the side arrays.

#include <string>
#include <vector>

#include "docshape/section.h"
#include "document/part.h"
#include "foundry/om.h"
#include "skin_fixture.h"
#include "surfaces/freeform/studio/studio.h"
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
  // Complete parameters of a construction: method from the numbers of
  // strings, the method's parameters and expressions, option integers,
  // continuity types and the trim ranges (0, 2: untrimmed).
  P* Construction(std::vector<StringSpec> sections, std::vector<StringSpec> guides, std::vector<int> idata = {2, 0, 0},
                  std::vector<int> ctype = {0, 0, 0, 0}) {
    ParmsSpec spec;
    spec.cls = Vorn::GENERAL_SURF_parmsClassId;
    spec.method = 1;
    spec.sections = std::move(sections);
    spec.guides = std::move(guides);
    spec.params = {2, 2, 1, 4, 1, 0, 0, 0};  // replaced once the strings are in
    P* p = static_cast<P*>(Parms(spec));
    const int counts[2] = {static_cast<int>(spec.sections.size()), static_cast<int>(spec.guides.size())};
    studio_surface_set_method(1, counts, p);
    Ints(p, P::idataAttId, idata);
    Ints(p, P::ctypeAttId, ctype);
    studio_surface_set_params(1, counts, p);
    int error = 0;
    studio_surface_set_exps(1, p, &error);
    EXPECT_EQ(error, 0);
    OM_set_array_length(p, P::rangeAttId, 8);
    for (int i = 0; i < 8; ++i) OM_set_pointer_elem(p, P::rangeAttId, i, Exp(i % 2 ? "2" : "0"));
    return p;
  }
  // A line curve's string from a to b.
  StringSpec LineString(std::vector<double> a, std::vector<double> b) {
    return StringSpec{{Line(a.data(), b.data())}, CMP_STRING_open};
  }
  tag_t Collector(std::vector<std::string> names) {
    Vorn::SC_collector* c = Vorn::SC_collectorFactory::object(CONTEXT_ask_work_part());
    for (const std::string& n : names) SC_collector_add_input(c, referenced.face(n)->GetTag());
    return OM_ask_object_tag(c);
  }
};

}  // namespace skin_tests
