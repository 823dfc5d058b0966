// Washout intersection curves on blocks: shared edges of one body, the
// free edges of two bodies' tangent walls, chains of several stretches,
// the refusals and every kernel failure.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datum_fixtures.h"
#include "faceblend/washout/afb_washout_icurve.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace washouticurvetest {
namespace {

using namespace Vorn::ModlMath;

// The list freed and emptied when it goes.
struct Chains {
  AfbWashoutICurveList list;
  ~Chains() { Clear(); }
  void Clear() {
    FreeWashoutInterCurveList(list);
    list.clear();
  }
  std::vector<const AfbWashoutICurve*> Records(size_t chain) const {
    std::vector<const AfbWashoutICurve*> out;
    for (const AfbWashoutICurve* r = list[chain]; r; r = r->next) out.push_back(r);
    return out;
  }
};

VX_VECTOR_s At(int curve, double t) {
  VX_VECTOR_s p{};
  EXPECT_EQ(VX_CURVE_eval(curve, t, 0, &p), 0);
  return p;
}

double Length(const AfbWashoutICurve& r) {
  double length = -1;
  VX_INTERVAL_s i = r.interval;
  if (i.low > i.high) std::swap(i.low, i.high);
  EXPECT_EQ(VX_CURVE_find_length(r.curve, i, &length), 0);
  return length;
}

// The face of the block's top cut along x = 50 mm, by its side.
std::vector<int> SplitTop(const fixtures::KernelBody& block, double y0) {
  const VX_LINE_sf_s sf{{0.05, y0, 0.04}, {0, 1, 0}};
  int line = 0;
  EXPECT_EQ(VX_LINE_create(&sf, &line), 0);
  Vorn::ScratchEntity held(line);
  VX_INTERVAL_s interval{0, 0.06};
  const VX_BODY_imprint_cus_normal_o_s options = VX_BODY_imprint_cus_normal_o_m;
  VX_TOPOL_track_r_s tracking{0, nullptr};
  EXPECT_EQ(VX_BODY_imprint_cus_normal(block.body, 1, &line, &interval, 1e-7, &options, &tracking), 0);
  VX_TOPOL_track_r_f(&tracking);
  std::vector<int> halves(2, 0);
  int n = 0, *faces = nullptr;
  EXPECT_EQ(VX_BODY_ask_faces(block.body, &n, &faces), 0);
  for (int i = 0; i < n; ++i) {
    VX_BOX_s box{};
    EXPECT_EQ(VX_TOPOL_find_box(faces[i], &box), 0);
    if (box.coord[2] < 0.0399 || box.coord[5] > 0.0401) continue;
    halves[box.coord[3] < 0.0501 ? 0 : 1] = faces[i];
  }
  VX_MEMORY_free(faces);
  return halves;
}

class WashoutICurves : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    MillimetrePart::SetUp();
    block = fixtures::make_block(100, 60, 40);
    fixtures::Placement before;
    before.origin[1] = -60;
    beside = fixtures::make_block(100, 60, 40, fixtures::kMillimetre, before);
  }
  fixtures::KernelBody block, beside;
};

TEST_F(WashoutICurves, TopAndFrontMeetAlongTheirEdge) {
  Chains c;
  ASSERT_EQ(CreateWashoutInterCurves({block.face("top")}, {block.face("front")}, c.list, 1e-6), 0);
  ASSERT_EQ(c.list.size(), 1u);
  const auto records = c.Records(0);
  ASSERT_EQ(records.size(), 1u);
  const AfbWashoutICurve& r = *records[0];
  EXPECT_EQ(r.leftFace, block.face("top"));
  EXPECT_EQ(r.rightFace, block.face("front"));
  EXPECT_NE(r.leftSurface, 0);
  EXPECT_TRUE(r.sameSense);
  EXPECT_EQ(r.previous, nullptr);
  ASSERT_EQ(r.leftCurves.size(), 1u);
  ASSERT_EQ(r.rightCurves.size(), 1u);
  EXPECT_NEAR(Length(r), 0.1, 1e-7);
  const VX_VECTOR_s mid = At(r.curve, 0.5 * (r.interval.low + r.interval.high));
  EXPECT_NEAR(mid.y, 0.0, 1e-9);
  EXPECT_NEAR(mid.z, 0.04, 1e-9);
}

TEST_F(WashoutICurves, WallsThatDoNotMeetOrAreMissing) {
  const std::string before = fixtures::dump_all();
  struct Case {
    const char* what;
    std::vector<int> left, right;
    int code;
  } cases[] = {
      {"top and bottom", {block.face("top")}, {block.face("bottom")}, 4015365},
      {"no left wall", {}, {block.face("front")}, 4015001},
      {"no right wall", {block.face("top")}, {}, 4015001},
      {"bodies apart", {block.face("top")}, {beside.face("bottom")}, 4015365},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Chains c;
    EXPECT_EQ(CreateWashoutInterCurves(k.left, k.right, c.list, 1e-6), k.code);
    EXPECT_TRUE(c.list.empty());
  }
  EXPECT_EQ(fixtures::open_kernel_marks(), 0);
}

// Two blocks side by side: their tops touch tangentially along y = 0, the
// free edges of the tops' sheet copies pair there; the copies are gone.
TEST_F(WashoutICurves, TangentTopsOfTwoBodiesMeetAlongTheirFreeEdges) {
  const int entities = VXP_entity_count();
  Chains c;
  ASSERT_EQ(CreateWashoutInterCurves({block.face("top")}, {beside.face("top")}, c.list, 1e-6), 0);
  ASSERT_EQ(c.list.size(), 1u);
  const auto records = c.Records(0);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->leftFace, block.face("top"));
  EXPECT_EQ(records[0]->rightFace, beside.face("top"));
  EXPECT_NEAR(Length(*records[0]), 0.1, 1e-7);
  c.Clear();
  EXPECT_EQ(VXP_entity_count(), entities) << "sheet copies and curves all gone";
}

// Both tops cut at x = 50: two stretches between different face pairs,
// chained into one curve, their intervals following each other.
TEST_F(WashoutICurves, AChainOfTwoStretchesSharesOneCurve) {
  const std::vector<int> left = SplitTop(block, 0), right = SplitTop(beside, -0.06);
  for (int f : {left[0], left[1], right[0], right[1]}) ASSERT_NE(f, 0);
  Chains c;
  ASSERT_EQ(CreateWashoutInterCurves(left, right, c.list, 1e-6), 0);
  ASSERT_EQ(c.list.size(), 1u);
  const auto records = c.Records(0);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->curve, records[1]->curve);
  EXPECT_EQ(records[1]->previous, records[0]);
  EXPECT_NEAR(records[0]->interval.high, records[1]->interval.low, 1e-9);
  EXPECT_NEAR(Length(*records[0]) + Length(*records[1]), 0.1, 1e-7);
  for (const AfbWashoutICurve* r : records) {
    EXPECT_NEAR(Length(*r), 0.05, 1e-7);
    EXPECT_TRUE(r->sameSense);
    const int k = r->leftFace == left[0] ? 0 : 1;
    EXPECT_EQ(r->leftFace, left[k]);
    EXPECT_EQ(r->rightFace, right[k]) << "each stretch between the halves on its side";
  }
}

// Every kernel call of the search failed in turn: a code or a shorter
// result, and once the list is freed nothing of the search is left.
TEST_F(WashoutICurves, EveryKernelFailureLeavesNothingBehind) {
  const std::vector<int> left{block.face("top")}, right{beside.face("top")};
  {
    Chains warm;  // the kernel's lazily made records, made once
    ASSERT_EQ(CreateWashoutInterCurves(left, right, warm.list, 1e-6), 0);
  }
  const std::string before = fixtures::dump_all();
  const int blocks = SM_ask_block_count();
  long calls = 0;
  {
    Chains c;
    calls = fixtures::count_kernel_calls([&] { ASSERT_EQ(CreateWashoutInterCurves(left, right, c.list, 1e-6), 0); });
  }
  int shorter = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, nullptr,
      [&] {
        Chains c;
        const int code = CreateWashoutInterCurves(left, right, c.list, 1e-6);
        EXPECT_TRUE(code == 0 || code == 4015365) << code;
        shorter += c.list.empty();
      },
      [&](long) {
        ASSERT_EQ(fixtures::dump_all(), before);
        ASSERT_EQ(SM_ask_block_count(), blocks);
      });
  EXPECT_GT(shorter, 0);
}

}  // namespace
}  // namespace washouticurvetest
