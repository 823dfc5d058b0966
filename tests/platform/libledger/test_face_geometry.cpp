// Face geometry detached and attached again through the list-based
// interface: the merge and its "nothing to merge" error, mending, and the
// check's sense faults for a surface attached inside out.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ledger/ki.h"
#include "ledger/ki_geometry.h"
#include "ledger_fixture.h"
#include "vxengine/vx.h"
#include "vxengine/vx_imprint.h"

namespace kigeomtest {

using ledgertest::kFrame;

std::vector<int> Faces(int body) {
  int n = 0, *f = nullptr;
  EXPECT_EQ(VX_BODY_ask_faces(body, &n, &f), 0);
  std::vector<int> out(f, f + n);
  VX_MEMORY_free(f);
  return out;
}

// A 100 x 60 x 40 block cut by the plane x = 50: its top halves (z = 40).
struct SplitBlock {
  int body = 0;
  std::vector<int> top;
  SplitBlock() {
    EXPECT_EQ(VX_BODY_create_solid_block(0.1, 0.06, 0.04, &kFrame, &body), 0);
    const VX_PLANE_sf_s sf{{{0.05, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
    int plane = 0;
    EXPECT_EQ(VX_PLANE_create(&sf, &plane), 0);
    VX_BODY_imprint_plane_o_s options = VX_BODY_imprint_plane_o_m;
    EXPECT_EQ(VX_BODY_imprint_plane_2(body, plane, &options, nullptr), 0);
    VX_ENTITY_delete(1, &plane);
    for (int f : Faces(body)) {
      VX_BOX_s b{};
      EXPECT_EQ(VX_TOPOL_find_box(f, &b), 0);
      if (b.coord[2] > 0.04 - 1e-9) top.push_back(f);
    }
  }
  ~SplitBlock() { VX_ENTITY_delete(1, &body); }
  // A free plane at the top, normal up.
  static int TopPlane() {
    const VX_PLANE_sf_s sf{{{0, 0, 0.04}, {0, 0, 1}, {1, 0, 0}}};
    int plane = 0;
    EXPECT_EQ(VX_PLANE_create(&sf, &plane), 0);
    return plane;
  }
  std::vector<int> Codes(int level) {
    int n = 0, codes = 0, at = 0;
    EXPECT_EQ(KI_chcken(body, level, &n, &codes, &at), 0);
    std::vector<int> out(static_cast<size_t>(n));
    if (n) {
      EXPECT_EQ(KI_gtinli(codes, 1, n, out.data()), 0);
    }
    if (codes) KI_delist(codes);
    if (at) KI_delist(at);
    return out;
  }
};

TEST(KiFaceGeometry, JoinedTopChecksCleanAndInsideOutReportsASenseFault) {
  for (const bool inside_out : {false, true}) {
    SCOPED_TRACE(inside_out ? "inside out" : "outward");
    SplitBlock b;
    ASSERT_EQ(b.top.size(), 2u);
    const size_t faces = Faces(b.body).size();
    for (int f : b.top) ASSERT_EQ(KI_detgeo(f), 0);
    int error = -1;
    ASSERT_EQ(mergen(b.body, &error), 0);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Faces(b.body).size(), faces - 1);
    const int plane = SplitBlock::TopPlane();
    ASSERT_EQ(KI_attgeo(b.top[0], plane, inside_out ? 1 : 0), 0);
    int lists[2] = {-1, -1};
    ASSERT_EQ(KI_menden(b.body, 1, lists), 0);
    for (int l : lists) EXPECT_EQ(KI_delist(l), 0);
    const std::vector<int> codes = b.Codes(3);
    const bool sense = std::any_of(codes.begin(), codes.end(),
                                   [](int c) { return c == KI_CHECK_face_sense_c || c == KI_CHECK_body_sense_c; });
    EXPECT_EQ(sense, inside_out);
    if (!inside_out) {
      EXPECT_TRUE(codes.empty());
    }
  }
}

TEST(KiFaceGeometry, MergeErrorsAndRefusedArguments) {
  SplitBlock b;
  // Body mode: the split faces merge back; a second merge finds nothing.
  int error = -1;
  EXPECT_EQ(mergen(b.body, &error), 0);
  EXPECT_EQ(Faces(b.body).size(), 6u);
  EXPECT_EQ(mergen(b.body, &error), KI_MERGE_nothing_c);
  EXPECT_EQ(error, KI_MERGE_nothing_c);
  int n = 0, codes = 0, at = 0, lists[2];
  EXPECT_EQ(KI_chcken(b.body, 4, &n, &codes, &at), KI_ERROR_wrong_type);
  EXPECT_EQ(KI_menden(b.body, 2, lists), KI_ERROR_wrong_type);
  EXPECT_TRUE(b.Codes(2).empty());
}

}  // namespace kigeomtest
