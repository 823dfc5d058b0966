#pragma once
// A millimetre part with a 100 x 60 x 40 block and its references, face pair
// and midsurface records made on it, and a recorder of the display module's
// highlights.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "sheets/midsurface/simpanels_display.h"
#include "toolbox/ll.h"
#include "vxengine/vx_types.h"

namespace midsurface_tests {

// What the display module was asked to highlight: (reference or body tag,
// colour), a body marked by a negative colour.
class DisplayRecorder : public Vorn::CaeUI::ISimpanelsDisplayInterface {
 public:
  int HighlightReference(Vorn::OM::Object* reference, int colour, int, int) override;
  int HighlightBody(tag_t body, int colour, int, int) override;
  void Register();
  void Unregister();
  std::vector<std::pair<tag_t, int>> calls;
};

class BlockPart : public fixtures::MillimetrePart {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A record of the parameter class and feature type, deleted at tear-down.
  Vorn::FEATURE_RECORD* Record(int class_id, const char* type);
  // A computed pair ("FACEPAIR_DEF") of the named block faces.
  Vorn::FEATURE_RECORD* DefPair(const std::vector<std::string>& side1, const std::vector<std::string>& side2);
  // The kernel faces as a new list (deleted at tear-down).
  LL_tag_s* Faces(const std::vector<std::string>& names);
  int Face(const std::string& name) const { return block.face(name); }

  fixtures::KernelBody block;
  fixtures::ReferencedBody referenced;
  std::vector<tag_t> records;
  std::vector<LL_tag_s*> lists;
};

// A tube of radii 20 and 15 mm, 50 mm high, on the z axis: the solid and its
// outer and inner cylindrical faces (0 when the kernel refuses; the test
// fails).
struct Tube {
  int body = 0, outer = 0, inner = 0;
};
Tube MakeTube();

// The block part and the sheets a test made itself, deleted after it.
class SheetsPart : public BlockPart {
 protected:
  void TearDown() override;
  // Area (amount) and centre of a body.
  static VX_mass_props_r_s Props(int body);
  std::vector<int> made;
};

// The tags of a list, head first.
std::vector<tag_t> Tags(const LL_tag_s* list);

}  // namespace midsurface_tests
