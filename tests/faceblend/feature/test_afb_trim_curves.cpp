// First-generation trim curves: each result face's holding lines filed under
// the original wall body its source on that side lies on.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "afb_part.h"
#include "faceblend/afb_feature_data.h"
#include "feature_fixtures.h"
#include "kernel_fixtures.h"
#include "kernel_faults.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using namespace Vorn::ModlSurface;

bool Alive(int tag) {
  logical is = false;
  return VX_ENTITY_is(tag, &is) == 0 && is;
}

class AfbTrimCurves : public afbtest::AfbPart {
 protected:
  void SetUp() override {
    afbtest::AfbPart::SetUp();
    fixtures::Placement beside;
    beside.origin[0] = 200;
    left = fixtures::reference_body(fixtures::make_block(100, 60, 40));
    right = fixtures::reference_body(fixtures::make_block(100, 60, 40, 0.001, beside));
    // A result body of one face whose two u-bound edges are its holding lines.
    fixtures::Placement above;
    above.origin[2] = 100;
    const fixtures::KernelBody block = fixtures::make_block(100, 60, 40, 0.001, above);
    const int top = block.face("top");
    ASSERT_EQ(VX_FACE_make_sheet_body(1, &top, &result), 0);
    int n = 0;
    Vorn::KernelArray<int> faces;
    ASSERT_EQ(VX_BODY_ask_faces(result, &n, faces.out()), 0);
    ASSERT_EQ(n, 1);
    face = faces.get()[0];
    data.SetLeftWallOriginalFaces({left.kernel.face("top")});
    data.SetRightWallOriginalFaces({right.kernel.face("front")});
  }
  void TearDown() override {
    VX_ENTITY_delete(1, &result);
    afbtest::AfbPart::TearDown();
  }
  fixtures::ReferencedBody left, right;
  int result = 0, face = 0;
  AFBFeatureData data;
};

TEST_F(AfbTrimCurves, EachSideStandsOnItsOwnSource) {
  const unsigned l = left.face("top")->GetTag(), r = right.face("front")->GetTag();
  // A source on the other side's walls files nothing for that side.
  const unsigned wrongLeft = right.face("top")->GetTag();
  struct Row {
    const char* what;
    std::vector<unsigned> sources;
    bool entry;
    size_t leftCurves, rightCurves;
  } rows[] = {
      {"both sources", {l, r}, true, 1, 1},
      {"no left source: the right curve still", {0, r}, true, 0, 1},
      {"no right source", {l, 0}, true, 1, 0},
      {"only a left source", {l}, true, 1, 0},
      {"a left source off the left walls", {wrongLeft, r}, true, 0, 1},
      {"no sources", {}, true, 0, 0},
      {"no origination entry", {l, r}, false, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    AFBBlendFaceOrigination origination;
    if (row.entry) origination.emplace_back(face, row.sources);
    data.CreateTrimCurves({result}, origination);
    std::vector<std::vector<int>> lists[2];
    data.GetLeftTrimCurvesPerBody(lists[0]);
    data.GetRightTrimCurvesPerBody(lists[1]);
    ASSERT_EQ(lists[0].size(), 1u);
    ASSERT_EQ(lists[1].size(), 1u);
    EXPECT_EQ(lists[0][0].size(), row.leftCurves);
    EXPECT_EQ(lists[1][0].size(), row.rightCurves);
    for (const auto& side : lists)
      for (int c : side[0]) EXPECT_TRUE(Alive(c));
  }
}

// Left at the face's low u bound, right at its high one; no bodies keep
// what is held; replacing the lists deletes the curves.
TEST_F(AfbTrimCurves, CurvesAreTheFacesUBoundsAndTheDataOwnsThem) {
  AFBBlendFaceOrigination origination{{face, {left.face("top")->GetTag(), right.face("front")->GetTag()}}};
  data.CreateTrimCurves({result}, origination);
  std::vector<std::vector<int>> l, r;
  data.GetLeftTrimCurvesPerBody(l);
  data.GetRightTrimCurvesPerBody(r);
  ASSERT_EQ(l[0].size(), 1u);
  ASSERT_EQ(r[0].size(), 1u);
  VX_UVBOX_s box{};
  ASSERT_EQ(VX_FACE_find_uvbox(face, &box), 0);
  int surface = 0;
  ASSERT_EQ(VX_FACE_ask_surf(face, &surface), 0);
  for (const auto& [curve, u] : {std::pair{l[0][0], box.param[0]}, std::pair{r[0][0], box.param[2]}}) {
    VX_INTERVAL_s range{};
    ASSERT_EQ(VX_CURVE_ask_interval(curve, &range), 0);
    VX_VECTOR_s p{};
    ASSERT_EQ(VX_CURVE_eval(curve, 0.5 * (range.low + range.high), 0, &p), 0);
    VX_UV_s uv{};
    ASSERT_EQ(VX_SURF_parameterise_vector(surface, &p, &uv), 0);
    EXPECT_NEAR(uv.u, u, 1e-9);
  }
  data.CreateTrimCurves({}, origination);
  std::vector<std::vector<int>> kept;
  data.GetLeftTrimCurvesPerBody(kept);
  EXPECT_EQ(kept, l);
  // Replacing the lists deletes the curves held.
  data.SetLeftTrimCurvesPerBody({});
  data.SetRightTrimCurvesPerBody({});
  for (int c : {l[0][0], r[0][0]}) EXPECT_FALSE(Alive(c));
}

// Free kernel curves (edges may gain their geometry on the way: not counted).
int FreeCurves() {
  std::istringstream state(VXP_dump_state());
  int n = 0;
  for (std::string line; std::getline(state, line);)
    if (line.find(" class=30") != std::string::npos && line.find(" body=0") != std::string::npos) ++n;
  return n;
}

// Each kernel call failing in turn: the run files what it could and leaves
// no curve that nobody holds.
TEST_F(AfbTrimCurves, KernelFailuresLeaveNoStrayCurve) {
  AFBBlendFaceOrigination origination{{face, {left.face("top")->GetTag(), right.face("front")->GetTag()}}};
  const long calls = fixtures::count_kernel_calls([&] { data.CreateTrimCurves({result}, origination); });
  data.SetLeftTrimCurvesPerBody({});
  data.SetRightTrimCurvesPerBody({});
  const int curves = FreeCurves();
  VXP_set_error_handler(nullptr);
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure, nullptr, [&] { data.CreateTrimCurves({result}, origination); },
      [&](long) {
        data.SetLeftTrimCurvesPerBody({});
        data.SetRightTrimCurvesPerBody({});
        EXPECT_EQ(FreeCurves(), curves);
      });
  KI_install_error_handler();
}

}  // namespace
