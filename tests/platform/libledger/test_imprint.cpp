// Edge-pair imprints, plane surfaces, item deletion from lists and tool
// bodies of the list-based kernel interface.

#include <gtest/gtest.h>

#include <vector>

#include "foundry/errors.h"
#include "ledger/ki.h"
#include "ledger/ki_imprint.h"
#include "ledger/tool_bodies.h"
#include "ledger_fixture.h"
#include "vxengine/vx.h"
#include "foundry/memory.h"
#include "vxengine/vx_platform.h"

namespace imprinttest {

using ledgertest::kFrame;

using ledgertest::Tags;

// Counts the faces and frees the array the kernel allocated, so a caller has nothing to release.
int FaceCount(int body) {
  int n = 0, *faces = nullptr;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, &faces), 0);
  VX_MEMORY_free(faces);
  return n;
}

int EdgeBody(int edge) {
  int body = 0;
  EXPECT_EQ(VX_EDGE_ask_body(edge, &body), 0);
  return body;
}

// A 100 x 60 x 40 block and a radius 10 cylinder standing through its top.
struct Pair {
  int block = 0, cylinder = 0;
  Pair() {
    EXPECT_EQ(VX_BODY_create_solid_block(0.1, 0.06, 0.04, &kFrame, &block), 0);
    // The cylinder starts at z = 20 mm inside the block and ends at 60 mm, while the block's top
    // is at 40. Its side therefore crosses the top, and neither of its end faces meets the block.
    const VX_AXIS2_sf_s axis{{0.05, 0.03, 0.02}, {0, 0, 1}, {1, 0, 0}};
    EXPECT_EQ(VX_BODY_create_solid_cyl(0.01, 0.04, &axis, &cylinder), 0);
  }
  ~Pair() {
    VX_ENTITY_delete(1, &block);
    VX_ENTITY_delete(1, &cylinder);
  }
};

TEST(EdgePairImprints, BothSidesGetTheirEdgesInParallelLists) {
  Pair p;
  const int entities = VXP_entity_count();
  const int option = KI_IMPRINT_edge_pairs_c;
  int n = 0, curves = 0, edges_1 = 0, edges_2 = 0;
  ASSERT_EQ(KI_imprnt(p.block, p.cylinder, 1, &option, &n, &curves, &edges_1, &edges_2), 0);
  // The cylinder's side crosses the block's top in one circle.
  ASSERT_EQ(n, 1);
  const std::vector<int> on_1 = Tags(edges_1), on_2 = Tags(edges_2), made = Tags(curves);
  ASSERT_EQ(on_1.size(), 1u);
  ASSERT_EQ(on_2.size(), 1u);
  // The curves reported are the edges made on the first body, not separate curve entities.
  EXPECT_EQ(made, on_1);
  EXPECT_EQ(EdgeBody(on_1[0]), p.block);
  EXPECT_EQ(EdgeBody(on_2[0]), p.cylinder);
  // A block has six faces; the circle divides the top into a disc and the surrounding rest, which
  // makes seven.
  EXPECT_EQ(FaceCount(p.block), 7) << "the top split around the circle";
  EXPECT_GT(VXP_entity_count(), entities);
}

TEST(EdgePairImprints, RefusalsChangeNothing) {
  Pair p;
  // The dump covers kernel state and object store together, so the comparison at the end also
  // catches something a refused call made and left behind.
  const std::string before = ledgertest::DumpAll();
  int n = -1, curves = -1, edges_1 = -1, edges_2 = -1;
  const int unknown = 14999, pairs = KI_IMPRINT_edge_pairs_c;
  // Codes as returned or as the host's handler raises them.
  auto code = [](auto call) { return Vorn::Error::KernelCode(call); };
  EXPECT_EQ(code([&] { return KI_imprnt(p.block, p.cylinder, 1, &unknown, &n, &curves, &edges_1, &edges_2); }),
            KI_ERROR_wrong_type);
  EXPECT_EQ(code([&] { return KI_imprnt(p.block, p.block, 1, &pairs, &n, &curves, &edges_1, &edges_2); }),
            VX_ERROR_target_is_tool);
  int plane = 0;
  const double at[3] = {0, 0, 0}, zero[3] = {0, 0, 0};
  // A zero vector gives no direction for a normal, so no plane is made and the output stays 0.
  EXPECT_NE(code([&] { return KI_crplsu(at, zero, &plane); }), 0);
  EXPECT_EQ(plane, 0);
  EXPECT_EQ(ledgertest::DumpAll(), before);
}

TEST(ListItems, DeleteFromAPositionOrRefuse) {
  int list = 0;
  ASSERT_EQ(KI_crlist(10003, &list), 0);
  const int tags[5] = {11, 12, 13, 14, 15};
  ASSERT_EQ(KI_pttgli(list, 1, 5, tags), 0);
  // The arguments are a position counted from 1 and a number of items: 2 and 2 remove 12 and 13
  // and leave 11, 14, 15.
  EXPECT_EQ(KI_delivl(list, 2, 2), 0);
  auto code = [](auto call) { return Vorn::Error::KernelCode(call); };
  // Three items are left, so position 4 is past the end. Position 0 is refused as well, although
  // the put calls take it to mean append.
  EXPECT_EQ(code([&] { return KI_delivl(list, 4, 1); }), KI_ERROR_bad_position);
  EXPECT_EQ(code([&] { return KI_delivl(list, 0, 1); }), KI_ERROR_bad_position);
  EXPECT_EQ(Tags(list), (std::vector<int>{11, 14, 15}));
  // Tags() deleted the list in the line above, so the handle no longer names one.
  EXPECT_EQ(code([&] { return KI_delivl(list, 1, 1); }), KI_ERROR_not_a_list);
}

TEST(ToolBodies, RegisteredCopiesWhileTheyLive) {
  Pair p;
  int copy = 0;
  // A copy is registered rather than the cylinder itself, because the test deletes it and the
  // fixture still has to delete the original.
  ASSERT_EQ(VX_ENTITY_copy(p.cylinder, &copy), 0);
  ASSERT_EQ(UNDO_CM_tool_body(p.block, copy), 0);
  int n = 0, *tools = nullptr;
  UNDO_CM_ask_tool_bodies(p.block, &n, &tools);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(tools[0], copy);
  SM_free(tools);
  EXPECT_EQ(VX_ENTITY_delete(1, &copy), 0);
  // No call takes the copy off the register: once it is deleted, the answer leaves it out, and the
  // array is null, with nothing to free.
  UNDO_CM_ask_tool_bodies(p.block, &n, &tools);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(tools, nullptr);
  EXPECT_NE(Vorn::Error::KernelCode([&] { return UNDO_CM_tool_body(p.block, copy); }), 0) << "a dead copy";
}

}  // namespace imprinttest
