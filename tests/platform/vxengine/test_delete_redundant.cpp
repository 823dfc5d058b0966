// Redundant topology removed: faces split by an imprint merged again on
// planes, cylinders and B-surfaces, with the body's tag, amount and
// soundness kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kernel_fixtures.h"
#include "vx_test_util.h"
#include "vxengine/vx.h"
#include "vxengine/vx_delete_redundant.h"
#include "vxengine/vx_imprint.h"
#include "vxengine/vx_testing.h"

namespace redundanttest {

using vxtest::faces_of;
using vxtest::take;

// Keeps the order in which the kernel lists the edges. NothingRedundantLeavesEveryTag compares two
// such lists element by element, so a reordering fails it just as a new tag does.
std::vector<int> edges_of(int body) {
  int n = 0, *e = nullptr;
  EXPECT_EQ(VX_BODY_ask_edges(body, &n, &e), 0);
  return take(n, e);
}

// Splits the body's faces by the plane through the point with the normal.
void split(int body, VX_VECTOR_s at, VX_VECTOR_s normal, VX_VECTOR_s ref) {
  const VX_PLANE_sf_s sf{{at, normal, ref}};
  int plane = 0;
  ASSERT_EQ(VX_PLANE_create(&sf, &plane), 0);
  VX_BODY_imprint_plane_o_s options = VX_BODY_imprint_plane_o_m;
  ASSERT_EQ(VX_BODY_imprint_plane_2(body, plane, &options, nullptr), 0);
  vxtest::remove(plane);
}

// The sizes passed to make are in millimetres, but the point at is in metres: 0.05 cuts a block
// 100 long in the middle. Since make is a plain function pointer, its lambdas cannot capture
// anything.
struct Case {
  const char* name;
  fixtures::KernelBody (*make)();
  VX_VECTOR_s at, normal, ref;
  size_t faces_split, faces_merged, edges_merged;
};

// The split counts follow from the faces the plane crosses: x = 0.05 crosses four of the block's
// six, 6 + 4 = 10; z = 0.02 crosses only the cylinder's side, 3 + 1 = 4; the sheet's one face
// becomes 2.
const Case kCases[] = {
    {"block", [] { return fixtures::make_block(100, 60, 40); }, {0.05, 0, 0}, {1, 0, 0}, {0, 1, 0}, 10, 6, 12},
    {"cylinder", [] { return fixtures::make_cylinder(10, 40); }, {0, 0, 0.02}, {0, 0, 1}, {1, 0, 0}, 4, 3, 3},
    {"B-surface", [] { return fixtures::make_bspline_sheet(50, 5); }, {0.025, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1, 4},
};

TEST(DeleteRedundant, SplitFacesMergeBackOnEachSurfaceKind) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const fixtures::KernelBody kb = c.make();
    const int body = kb.body;
    const std::vector<int> original = faces_of(body);
    const double amount = fixtures::mass_amount({body});
    split(body, c.at, c.normal, c.ref);
    ASSERT_EQ(faces_of(body).size(), c.faces_split);
    ASSERT_EQ(VX_TOPOL_delete_redundant(body), 0);
    const std::vector<int> after = faces_of(body);
    EXPECT_EQ(after.size(), c.faces_merged);
    EXPECT_EQ(edges_of(body).size(), c.edges_merged);
    // Together with the count above, this shows that each split pair merged into the face that was
    // there first, not into the one the imprint added.
    for (int f : original) EXPECT_NE(std::find(after.begin(), after.end(), f), after.end()) << "face tag kept";
    EXPECT_NEAR(fixtures::mass_amount({body}), amount, 1e-6 * amount);
    EXPECT_EQ(fixtures::check_body(body), "");
    vxtest::remove(body);
  }
}

TEST(DeleteRedundant, NothingRedundantLeavesEveryTag) {
  const fixtures::KernelBody kb = fixtures::make_block(100, 60, 40);
  const std::vector<int> faces = faces_of(kb.body), edges = edges_of(kb.body);
  ASSERT_EQ(VX_TOPOL_delete_redundant(kb.body), 0);
  EXPECT_EQ(faces_of(kb.body), faces);
  EXPECT_EQ(edges_of(kb.body), edges);
  vxtest::remove(kb.body);
}

TEST(DeleteRedundant, RefusalsAndFailuresLeaveTheBody) {
  const fixtures::KernelBody kb = fixtures::make_block(100, 60, 40);
  // Split first, into ten faces, so that a removal that went through would shorten the list
  // compared below.
  split(kb.body, {0.05, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const std::vector<int> faces = faces_of(kb.body);
  EXPECT_EQ(VX_TOPOL_delete_redundant(kb.face("left")), VX_ERROR_wrong_class);
  EXPECT_EQ(VX_TOPOL_delete_redundant(0), VX_ERROR_not_an_entity);
  // Makes the removal fail with this error; the (0, 0) call clears the setting before the faces
  // are asked for again.
  VXT_fail_call(1, VX_ERROR_general_failure);
  EXPECT_EQ(VX_TOPOL_delete_redundant(kb.body), VX_ERROR_general_failure);
  VXT_fail_call(0, 0);
  EXPECT_EQ(faces_of(kb.body), faces);
  for (int f : faces) EXPECT_TRUE(vxtest::alive(f));
  vxtest::remove(kb.body);
}

}  // namespace redundanttest
