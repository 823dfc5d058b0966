#pragma once
// Path evaluators over sections of a block's edges and of a cylinder's top
// circle, made in a millimetre part; every evaluator a test makes goes with it.

#include <vector>

#include "docshape/section.h"
#include "fixtures/vector_checks.h"
#include "section_fixtures.h"
#include "vorn/PDATUM_csys_evaluator.h"

namespace path_tests {

class PathPart : public section_tests::BlockPart {
 protected:
  void TearDown() override {
    for (auto it = made.rbegin(); it != made.rend(); ++it) OM_delete_object(*it);
    section_tests::BlockPart::TearDown();
  }

  template <class T>
  T* Keep(T* object) {
    made.push_back(object);
    return object;
  }

  Vorn::PDATUM_csys_evaluator* Csys(Vorn::SC_section* section) {
    return Keep(Vorn::PDATUM_csys_evaluatorFactory::normal_to_path(section));
  }

  Vorn::SC_section* Square() { return Section({"top front", "top right", "top back", "top left"}); }
  Vorn::SC_section* Circle(double radius = 50) {
    fixtures::ReferencedBody cylinder = fixtures::reference_body(fixtures::make_cylinder(radius, 20));
    Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
    EXPECT_EQ(SC_section_add_input(section, Tag(cylinder.edge("top circle"))), 0);
    return section;
  }

  std::vector<OM_object_t*> made;
};

using fixtures::distance;

using fixtures::raised_code;

}  // namespace path_tests
