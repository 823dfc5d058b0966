// Bodies compared by sampling, matched by their boxes, and face labels
// carried from one body to another by nearness.

#include <gtest/gtest.h>

#include <vector>

#include "featurebase/face_labels.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/kernel_fixtures.h"
#include "foundry/memory.h"
#include "surfaces/freeform/skin.h"
#include "vxengine/vx.h"

namespace {

class BodyCompare : public fixtures::MillimetrePart {
 protected:
  // A copy of the body moved along x by dx (kernel units).
  int Shifted(int body, double dx) {
    int copy = 0, transf = 0;
    EXPECT_EQ(VX_ENTITY_copy(body, &copy), 0);
    VX_TRANSF_sf_s sf{};
    for (int i = 0; i < 3; ++i) sf.matrix[i][i] = 1.0;
    sf.matrix[0][3] = dx;
    sf.matrix[3][3] = 1.0;
    EXPECT_EQ(VX_TRANSF_create(&sf, &transf), 0);
    EXPECT_EQ(VX_BODY_transform(copy, transf, 1e-8), 0);
    made.push_back(copy);
    made.push_back(transf);
    return copy;
  }
  void TearDown() override {
    for (int e : made) {
      logical alive = false;
      if (VX_ENTITY_is(e, &alive) == 0 && alive) VX_ENTITY_delete(1, &e);
    }
    fixtures::MillimetrePart::TearDown();
  }
  std::vector<int> made;
};

TEST_F(BodyCompare, ShiftedCopiesOtherBodiesAndTolerances) {
  const double mm = 1e-3, tol = 0.01 * mm;
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const fixtures::KernelBody cylinder = fixtures::make_cylinder(20, 40);
  double deviation = -1;
  int mismatch = -1;
  GENERAL_SURF_compare_bodies(block.body, block.body, tol, &deviation, &mismatch);
  EXPECT_LT(deviation, 1e-9);
  EXPECT_EQ(mismatch, 0);
  // A copy moved by 0.5 mm deviates by that much, and the first sample
  // beyond the tolerance ends the comparison.
  GENERAL_SURF_compare_bodies(block.body, Shifted(block.body, 0.5 * mm), tol, &deviation, &mismatch);
  EXPECT_EQ(mismatch, 0);
  EXPECT_GT(deviation, tol);
  EXPECT_LE(deviation, 0.5 * mm + 1e-12);
  // Within a looser tolerance every sample counts and the largest is kept.
  GENERAL_SURF_compare_bodies(block.body, Shifted(block.body, 0.5 * mm), 1.0 * mm, &deviation, &mismatch);
  EXPECT_NEAR(deviation, 0.5 * mm, 1e-9);
  // Another body: a face count that differs is a structural mismatch.
  GENERAL_SURF_compare_bodies(block.body, cylinder.body, tol, &deviation, &mismatch);
  EXPECT_EQ(mismatch, 1);
  EXPECT_DOUBLE_EQ(deviation, 10 * tol);
}

// Boxes match bodies; one with no candidate near enough gets no match and
// the mapping fails.
TEST_F(BodyCompare, BodiesMatchedByTheirBoxes) {
  const double mm = 1e-3;
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int near = Shifted(block.body, 1 * mm), far = Shifted(block.body, 800000 * mm);  // 800 m away: beyond every box distance
  int a[1] = {block.body}, b[2] = {far, near};
  int* matches = nullptr;
  int failed = -1;
  GENERAL_SURF_map_bodies(1, a, 2, b, &matches, &failed);
  ASSERT_NE(matches, nullptr);
  EXPECT_EQ(matches[0], near);
  EXPECT_EQ(failed, 0);
  SM_free(matches);
  int only_far[2] = {far, far};
  GENERAL_SURF_map_bodies(1, a, 2, only_far, &matches, &failed);
  ASSERT_NE(matches, nullptr);
  EXPECT_EQ(matches[0], 0);
  EXPECT_EQ(failed, 1);
  SM_free(matches);
  GENERAL_SURF_map_bodies(2, b, 1, a, &matches, &failed);
  EXPECT_EQ(failed, 1) << "fewer candidates than bodies";
  EXPECT_EQ(matches, nullptr);
}

// Labels of a block's faces carried to a shifted copy by nearness.
TEST_F(BodyCompare, FaceLabelsFollowTheNearestFaces) {
  const double mm = 1e-3;
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int copy = Shifted(block.body, 0.2 * mm);
  int value = 1;
  for (const char* name : {"top", "bottom", "front", "back", "left", "right"}) {
    const FREF_face_label_s_t label{nullptr, value++, 7};
    ASSERT_EQ(FREF_set_face_label_of_face(block.face(name), &label), 0);
  }
  int failed = -1;
  GENERAL_SURF_map_face_labels(block.body, copy, &failed);
  EXPECT_EQ(failed, 0);
  int mapped = 0;
  GENERAL_SURF_map_faces(block.face("top"), copy, &mapped, &failed);
  ASSERT_NE(mapped, 0);
  FREF_face_label_s_t label{};
  ASSERT_EQ(FREF_ask_face_label_of_face(mapped, &label), 0);
  EXPECT_EQ(label.label, 1);
  EXPECT_EQ(label.sub, 7);
}

}  // namespace
