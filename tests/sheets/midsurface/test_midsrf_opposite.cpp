// The opposite-face search on a block and a tube, and the distance between
// face sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fixtures/kernel_fixtures.h"
#include "fixtures/teardown_check.h"
#include "foundry/memory.h"
#include "sheets/midsurface/midsrf_auto.h"
#include "vxengine/vx.h"
#include "vxengine/vx_pick.h"

namespace midsurface_tests {
namespace {

// Finds the faces that lie opposite given faces within a thickness limit, and measures the mean
// distance between two face sets. The tests use a block, whose walls are planes, and a tube cut
// from two cylinders, whose walls are concentric. Bodies are built in millimetres, while limits
// and results are in metres. The fixture deletes the bodies after each test and then runs its
// check.
constexpr double kMm = 0.001;

class OppositeFaces : public ::testing::Test {
 protected:
  void TearDown() override {
    fixtures::delete_kernel_bodies(first);
    check.expect_back();
  }
  // The found faces arrive in memory the caller must release, so they are copied into a vector
  // first. With no faces found the count is 0 and the vector is empty.
  std::vector<int> Opposite(std::vector<int> faces, double max_thickness, double* thickness) {
    int n = 0;
    int* found = nullptr;
    MIDSRF_find_opposite_faces(static_cast<int>(faces.size()), faces.data(), 0, max_thickness, nullptr, &n, &found,
                               thickness);
    std::vector<int> out(found, found + n);
    SM_free(found);
    return out;
  }
  fixtures::TearDownCheck check;
  size_t first = fixtures::kernel_bodies_made();
};

TEST(OppositeFaceKeys, KeySearchReadsEntriesUpToTheLastIndex) {
  const int a[3] = {4, 7, 9};
  const struct {
    // The third argument is the last index read, inclusive, and the result is 0 when the key is
    // found. Key 7 with last 0 compares only the 4 and gives 1; last -1 reads nothing, so even 4
    // gives 1.
    int key, last, out;
  } cases[] = {{4, 0, 0}, {7, 0, 1}, {7, 1, 0}, {9, 2, 0}, {9, 1, 1}, {4, -1, 1}};
  for (const auto& c : cases) EXPECT_EQ(midsrf_key_not_in_array(a, c.key, c.last), c.out) << c.key << " " << c.last;
}

TEST_F(OppositeFaces, TheTopOfABlockFacesItsBottom) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  double thickness = 0;
  EXPECT_EQ(Opposite({block.face("top")}, 0.05, &thickness), std::vector<int>{block.face("bottom")});
  EXPECT_NEAR(thickness, 0.04, 1e-9);
  EXPECT_TRUE(Opposite({block.face("top")}, 0.03, &thickness).empty()) << "beyond the thickness limit";
  // The thickness held 0.04 from the search before, so this shows that a search without a result
  // writes zero.
  EXPECT_EQ(thickness, 0.0);
  EXPECT_TRUE(Opposite({}, 0.05, &thickness).empty());
}

TEST_F(OppositeFaces, ATubesCylindersFaceEachOther) {
  fixtures::KernelBody tube = fixtures::make_cylinder(20, 50);
  fixtures::Placement below;
  // The bore starts at -1 and is 52 long, so it reaches past both ends of the 50 long cylinder and
  // no end faces coincide in the subtraction.
  below.origin[2] = -1;
  fixtures::KernelBody bore = fixtures::make_cylinder(15, 52, fixtures::kMillimetre, below);
  VX_BODY_boolean_o_s subtract = VX_BODY_boolean_o_m;
  subtract.function = VX_boolean_subtract_c;
  int n = 0;
  int* bodies = nullptr;
  ASSERT_EQ(VX_BODY_boolean_2(tube.body, 1, &bore.body, &subtract, &n, &bodies, nullptr), 0);
  VX_MEMORY_free(bodies);
  // From the axis at mid height the ray meets the bore wall at 15 mm before the outer wall at 20
  // mm, so the first face is the inner one.
  VX_AXIS1_sf_s ray{{0, 0, 25 * kMm}, {1, 0, 0}};
  VX_BODY_pick_topols_r_s r{};
  ASSERT_EQ(VX_BODY_pick_topols(1, &tube.body, nullptr, &ray, nullptr, &r), 0);
  const int inner = r.n_faces ? r.faces[0] : 0;
  VX_BODY_pick_topols_r_f(&r);
  const int outer = tube.face("side");
  double thickness = 0;
  EXPECT_EQ(Opposite({outer}, 0.01, &thickness), std::vector<int>{inner});
  EXPECT_NEAR(thickness, 0.005, 1e-6);
  EXPECT_EQ(Opposite({inner}, 0.01, &thickness), std::vector<int>{outer});
}

TEST_F(OppositeFaces, FaceSetDistanceSearchesHalfAUnit) {
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top"), bottom = block.face("bottom"), left = block.face("left");
  double mean = -1;
  MIDSRF_measure_face_set_distance(1, &top, 1, &bottom, &mean);
  EXPECT_NEAR(mean, 0.04, 1e-9);
  // The mean still holds 0.04 here, so a zero proves it was overwritten.
  MIDSRF_measure_face_set_distance(1, &top, 1, &left, &mean);
  EXPECT_EQ(mean, 0.0) << "no ray from the top meets a side";
  fixtures::KernelBody thick = fixtures::make_block(100, 60, 1000);
  const int far_top = thick.face("top"), far_bottom = thick.face("bottom");
  MIDSRF_measure_face_set_distance(1, &far_top, 1, &far_bottom, &mean);
  EXPECT_EQ(mean, 0.0) << "one unit apart, beyond the search";
}

}  // namespace
}  // namespace midsurface_tests
