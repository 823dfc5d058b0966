// Face blend utilities: wall bodies, curves joined end to end, a surface's
// section with faces, the spine of walls that meet.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datum_fixtures.h"
#include "faceblend/afb_utility.h"
#include "kernel_fixtures.h"
#include "reckon/curve.h"
#include "vxengine/vx.h"
#include "vxengine/vx_offset_in_face.h"

namespace {

using Vorn::ModlSurface::AFBUtility;

class AfbUtilityTest : public fixtures::MillimetrePart {};

double Length(int curve) {
  VX_INTERVAL_s range{};
  double length = 0;
  EXPECT_EQ(VX_CURVE_ask_interval(curve, &range), 0);
  EXPECT_EQ(VX_CURVE_find_length(curve, range, &length), 0);
  return length;
}

TEST_F(AfbUtilityTest, WallBodiesOnceInFirstSeenOrder) {
  const fixtures::KernelBody a = fixtures::make_block(10, 10, 10);
  const fixtures::KernelBody b = fixtures::make_block(5, 5, 5);
  std::vector<int> bodies{99}, faces{98};
  AFBUtility::SetWallBodies({a.face("top"), b.face("top"), a.face("front"), 0}, bodies, faces);
  EXPECT_EQ(bodies, (std::vector<int>{a.body, b.body}));
  EXPECT_EQ(faces, (std::vector<int>{a.face("top"), b.face("top"), a.face("front"), 0}));
}

// The block's top edges in a scrambled order and direction join into one
// curve round the top; a start point puts its piece first.
TEST_F(AfbUtilityTest, CurvesJoinEndToEnd) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  std::vector<int> curves;
  std::vector<VX_INTERVAL_s> intervals;
  for (const char* name : {"top front", "top back", "top left"}) {
    int curve = 0;
    ASSERT_EQ(VX_EDGE_ask_curve(block.edge(name), &curve), 0);
    VX_INTERVAL_s range{};
    ASSERT_EQ(VX_EDGE_find_interval(block.edge(name), &range), 0);
    curves.push_back(curve);
    intervals.push_back(range);
  }
  const int joined = AFBUtility::VxCurveCombine(curves, intervals, nullptr, 1e-7);
  ASSERT_NE(joined, 0);
  EXPECT_NEAR(Length(joined), 0.26, 1e-9);
  VX_GEOM_delete_single(joined);
  // Two pieces that do not meet: none.
  EXPECT_EQ(AFBUtility::VxCurveCombine({curves[0], curves[1]}, {intervals[0], intervals[1]}, nullptr, 1e-7), 0);
  EXPECT_EQ(AFBUtility::VxCurveCombine({curves[0]}, {}, nullptr, 1e-7), 0);
  const Vorn::Math::Point3 start{0.1, 0.06, 0.04};  // an end of the back edge
  const int fromBack = AFBUtility::VxCurveCombine(curves, intervals, &start, 1e-7);
  ASSERT_NE(fromBack, 0);
  VX_INTERVAL_s range{};
  VX_VECTOR_s p{};
  ASSERT_EQ(VX_CURVE_ask_interval(fromBack, &range), 0);
  ASSERT_EQ(VX_CURVE_eval(fromBack, range.low, 0, &p), 0);
  EXPECT_NEAR(p.x, 0.1, 1e-9);
  EXPECT_NEAR(p.y, 0.06, 1e-9);
  VX_GEOM_delete_single(fromBack);
}

TEST_F(AfbUtilityTest, APlaneCutsTheBlocksSidesIntoOneLoop) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const VX_PLANE_sf_s sf{{{0, 0, 0.02}, {0, 0, 1}, {1, 0, 0}}};
  int plane = 0;
  ASSERT_EQ(VX_PLANE_create(&sf, &plane), 0);
  int curve = 0;
  EXPECT_EQ(AFBUtility::VxSurfaceIntersectFaces(plane, {block.face("front"), block.face("right")}, 1e-7, nullptr,
                                                &curve),
            0);
  ASSERT_NE(curve, 0);
  EXPECT_NEAR(Length(curve), 0.16, 1e-9);
  VX_GEOM_delete_single(curve);
  int untouched = 7;
  EXPECT_EQ(AFBUtility::VxSurfaceIntersectFaces(plane, {}, 1e-7, nullptr, &untouched), 1);
  EXPECT_EQ(untouched, 7);
  VX_GEOM_delete_single(plane);
}

TEST_F(AfbUtilityTest, TheSpineOfWallsThatMeetIsTheirCommonEdge) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = block.face("top"), front = block.face("front"), bottom = block.face("bottom");
  OZ_CURVE_struct_s* spine = AFBUtility::CreateSpineCurve(1, &top, 1, &front, 1e-7, 0.5, 90);
  ASSERT_NE(spine, nullptr);
  double limits[2] = {0, 0}, length = 0;
  ASSERT_EQ(evcrvp(spine, limits), 0);
  ASSERT_EQ(ev_crv_length(spine, limits, &length), 0);
  EXPECT_NEAR(length, 0.1, 1e-9);
  evcrvf(spine);
  EXPECT_EQ(AFBUtility::CreateSpineCurve(1, &top, 1, &bottom, 1e-7, 0.5, 90), nullptr);
  EXPECT_EQ(AFBUtility::CreateSpineCurve(0, &top, 1, &bottom, 1e-7, 0.5, 90), nullptr);
}

}  // namespace
