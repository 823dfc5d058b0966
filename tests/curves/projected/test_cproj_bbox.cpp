// The bounding-box prefilter of target faces: the faces a block swept from
// the curves along the direction reaches, with 10 and 11 targets, the later
// of two references to one face, and the failures that say "project onto
// every face".

#include <gtest/gtest.h>

#include <vector>

#include "curves/projected/cproj_postprocess.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/feature_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "featurebase/references.h"
#include "foundry/om.h"
#include "vxengine/vx_platform.h"

namespace {

class CprojBbox : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MillimetrePart::SetUp());
    block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
    fixtures::Placement far;
    far.origin[0] = 300;
    cylinder = fixtures::reference_body(fixtures::make_cylinder(10, 40, fixtures::kMillimetre, far));
    // A small block deep under the curve's far end.
    fixtures::Placement under;
    under.origin[0] = 80;
    under.origin[1] = 40;
    under.origin[2] = -50;
    small = fixtures::reference_body(fixtures::make_block(10, 5, 5, fixtures::kMillimetre, under));
    const double a[3] = {10, 10, 50}, b[3] = {90, 50, 50};
    curve = fixtures::line_entity(part, a, b);
  }
  static tag_t Tag(Vorn::CM_reference* r) { return OM_ask_object_tag(r); }
  std::vector<tag_t> Targets(int n) {
    std::vector<tag_t> all;
    for (const char* f : {"top", "bottom", "left", "right", "front", "back"}) all.push_back(Tag(block.face(f)));
    for (const char* f : {"side", "top", "bottom"}) all.push_back(Tag(cylinder.face(f)));
    for (const char* f : {"top", "bottom"}) all.push_back(Tag(small.face(f)));
    all.resize(n);
    return all;
  }

  fixtures::ReferencedBody block, cylinder, small;
  tag_t curve = 0;
};

TEST_F(CprojBbox, TheFacesUnderTheCurvesThroughTheDepthOfTheBodies) {
  const double down[3] = {0, 0, -2};  // need not be unit
  struct Case {
    int targets;
    std::vector<tag_t> found;
  } cases[] = {
      {10, {Tag(block.face("top")), Tag(block.face("bottom")), Tag(small.face("top"))}},
      {11, {Tag(block.face("top")), Tag(block.face("bottom")), Tag(small.face("top")), Tag(small.face("bottom"))}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targets);
    const int entities = VXP_entity_count();
    const std::vector<tag_t> targets = Targets(c.targets);
    CPROJ_tag_set set;
    set.insert(12345);  // cleared first
    ASSERT_EQ(CPROJ_find_frefs_using_bbox(1, &curve, c.targets, targets.data(), down, set), 0);
    EXPECT_EQ(set.size(), c.found.size());
    for (tag_t t : c.found) EXPECT_EQ(set.count(t), 1u);
    EXPECT_EQ(VXP_entity_count(), entities) << "the block is gone";
    // Every other target may be skipped; a found one, zero and non-faces not.
    for (tag_t t : targets) EXPECT_EQ(CPROJ_can_bypass_fref(set, t), set.count(t) == 0);
    EXPECT_FALSE(CPROJ_can_bypass_fref(set, 0));
    EXPECT_FALSE(CPROJ_can_bypass_fref(set, curve));
    EXPECT_FALSE(CPROJ_can_bypass_fref(set, Tag(block.edge("top front"))));
  }
}

TEST_F(CprojBbox, TwoReferencesOfOneFaceAndTheFailures) {
  const double down[3] = {0, 0, -1}, none[3] = {0, 0, 0};
  // A second reference of the top face: the later one is reported.
  Vorn::FACE_REFERENCE* again = static_cast<Vorn::FACE_REFERENCE*>(OM_create_object(Vorn::FACE_REFERENCEClassId));
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(OM_ask_object_class(again), Vorn::FACE_REFERENCEClassId);
  ASSERT_EQ(OM_ask_object_class(block.face("top")), Vorn::FACE_REFERENCEClassId);
  ASSO_set_kv_tag_of_fref(again, block.kernel.face("top"));
  const tag_t targets[2] = {Tag(block.face("top")), OM_ask_object_tag(again)};
  CPROJ_tag_set set;
  ASSERT_EQ(CPROJ_find_frefs_using_bbox(1, &curve, 2, targets, down, set), 0);
  EXPECT_EQ(set.size(), 1u);
  EXPECT_EQ(set.count(targets[1]), 1u);
  OM_delete_object(again);
  // No curves, no faces, no direction: 674945, and the set stays empty.
  EXPECT_EQ(CPROJ_find_frefs_using_bbox(0, &curve, 2, targets, down, set), 674945);
  EXPECT_TRUE(set.empty());
  EXPECT_EQ(CPROJ_find_frefs_using_bbox(1, &curve, 0, targets, down, set), 674945);
  EXPECT_EQ(CPROJ_find_frefs_using_bbox(1, &curve, 2, targets, none, set), 674945);
  // Curves far out leave the kernel's size box.
  const double a[3] = {4.9e5, 0, 0}, b[3] = {4.9e5 + 10, 0, 0};  // 514.5 m with the margin
  const tag_t far = fixtures::line_entity(part, a, b);
  EXPECT_EQ(CPROJ_find_frefs_using_bbox(1, &far, 1, targets, down, set), 674945);
}

}  // namespace
