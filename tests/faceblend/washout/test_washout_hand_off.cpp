// The creator's side of the washout on flat sheets: trim curves cut at a
// washout side's iso curve, replaced by it when the washout stands alone,
// corrected along it when it is knitted to the wall, the washout face's
// origination, and a call that asks for no washout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "datum_fixtures.h"
#include "faceblend/sheet/afb_option_nodes.h"
#include "faceblend/washout/afb_washout_hand_off.h"
#include "faceblend/washout/afb_washout_topology.h"
#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace washouthandofftest {
namespace {

using fixtures::kMillimetre;
using namespace Vorn::ModlMath;

constexpr double kMm = 1000;

std::vector<int> Listed(int (*ask)(int, int*, int**), int tag) {
  int n = 0, *items = nullptr;
  EXPECT_EQ(ask(tag, &n, &items), 0);
  std::vector<int> v(items, items + n);
  VX_MEMORY_free(items);
  return v;
}

bool Alive(int tag) {
  logical is = false;
  return tag && VX_ENTITY_is(tag, &is) == 0 && is;
}

VX_VECTOR_s At(int curve, bool end) {
  VX_INTERVAL_s i{};
  EXPECT_EQ(VX_CURVE_ask_interval(curve, &i), 0);
  VX_VECTOR_s p{};
  EXPECT_EQ(VX_CURVE_eval(curve, end ? i.high : i.low, 0, &p), 0);
  return p;
}

double LengthMm(int curve) {
  VX_INTERVAL_s i{};
  EXPECT_EQ(VX_CURVE_ask_interval(curve, &i), 0);
  double l = 0;
  EXPECT_EQ(VX_CURVE_find_length(curve, i, &l), 0);
  return l * kMm;
}

class WashoutHandOff : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    MillimetrePart::SetUp();
    tolerance.SetG0Tol(1e-6);
    wallTrim.SetToTrimWall(true);
    creator.walls = &walls;
    creator.trimAndSew = &trim;
    creator.tolerance = &tolerance;
    creator.wallTrim = &wallTrim;
    creator.startWashout = &startOption;
    creator.endWashout = &endOption;
    creator.origination = &origination;
    creator.leftTrimCurves = &left;
    creator.rightTrimCurves = &right;
    creator.startResult = &startResult;
    creator.endResult = &endResult;
  }
  void TearDown() override {
    for (auto* lists : {&left, &right})
      for (auto& list : *lists)
        for (int c : list) made.add(c);
    made.clear();
    MillimetrePart::TearDown();
  }
  // A straight B-curve between two points (mm).
  int Line(double x0, double y0, double x1, double y1) {
    double vertices[6] = {x0 / kMm, y0 / kMm, 0, x1 / kMm, y1 / kMm, 0};
    int mult[2] = {2, 2};
    double knots[2] = {0, 1};
    VX_BCURVE_sf_s sf{1, 2, 3, false, vertices, VX_BCURVE_form_unset_c, 2, mult, knots, VX_knot_bezier_ends_c,
                      false, false, VX_self_int_unset_c};
    int curve = 0;
    EXPECT_EQ(VX_BCURVE_create(&sf, &curve), 0);
    return curve;
  }
  // A flat one-face sheet over x0..x1, y0..y1 (mm) on z = 0, u along x.
  int Rect(double x0, double x1, double y0, double y1) {
    const VX_PLANE_sf_s sf{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}};
    int plane = 0, body = 0;
    EXPECT_EQ(VX_PLANE_create(&sf, &plane), 0);
    const VX_UVBOX_s box{{x0 / kMm, y0 / kMm, x1 / kMm, y1 / kMm}};
    EXPECT_EQ(VX_SURF_make_sheet_body(plane, box, &body), 0);
    made.add(body);
    made.add(plane);
    return Listed(VX_BODY_ask_faces, body).front();
  }
  // The washout: a flat B-surface sheet over x0..x0 + 40, y 0..40 (mm).
  int Washout(double x0) {
    fixtures::Placement at;
    at.origin[0] = x0;
    washouts.push_back(fixtures::make_bspline_sheet(40, 0, kMillimetre, at));
    return washouts.back().face("surface");
  }
  static int BodyOf(int face) {
    int body = 0;
    EXPECT_EQ(VX_FACE_ask_body(face, &body), 0);
    return body;
  }
  AfbWalls walls;
  AfbTrimAndSewOptions trim;
  AfbTolerance tolerance;
  AfbWallTrimOption wallTrim;
  AfbWashoutOption startOption, endOption;
  AfbWashoutHandOff::Origination origination;
  AfbWashoutHandOff::TrimCurves left, right;
  AfbWashoutResult startResult, endResult;
  AfbWashoutHandOff::Creator creator;
  Vorn::ScratchEntities made;
  std::vector<fixtures::KernelBody> washouts;
};

// Trim curves (0,0)-(50,0) and (50,0)-(100,0) cut by a curve that starts
// or ends on the second at x = 70: the part before the cut's start or after
// its end stays, the curves beyond it go, the new one comes last.
TEST_F(WashoutHandOff, TrimCurvesAreCutWhereTheCuttingCurveTouchesThem) {
  const struct {
    double x0, y0, x1, y1;  // the cutting curve
    int result;
    std::vector<double> lengths;  // of the list after the cut
  } cases[] = {{70, 0, 70, 10, 2, {50, 20}},
               {70, 10, 70, 0, 1, {30}},
               {70, 5, 70, 10, 0, {50, 50}},
               {-10, 0, -20, 0, 0, {50, 50}}};
  AfbWashoutHandOff handOff(creator);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x0 << ", " << c.y0 << " to " << c.x1 << ", " << c.y1);
    std::vector<int> list{Line(0, 0, 50, 0), Line(50, 0, 100, 0)};
    const std::vector<int> old = list;
    Vorn::ScratchEntity cut(Line(c.x0, c.y0, c.x1, c.y1));
    EXPECT_EQ(handOff.SnipTrimCurves(list, cut.get()), c.result);
    ASSERT_EQ(list.size(), c.lengths.size());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_NEAR(LengthMm(list[i]), c.lengths[i], 1e-6);
    for (int o : old)
      if (std::find(list.begin(), list.end(), o) == list.end()) EXPECT_FALSE(Alive(o)) << "dropped curves go";
    if (c.result == 1) EXPECT_NEAR(At(list.back(), false).x * kMm, 70, 1e-6);
    for (int x : list) made.add(x);
  }
  std::vector<int> empty;
  Vorn::ScratchEntity cut(Line(0, 0, 1, 0));
  EXPECT_EQ(handOff.SnipTrimCurves(empty, cut.get()), 0);
  std::vector<int> one{Line(0, 0, 1, 0)};
  EXPECT_EQ(handOff.SnipTrimCurves(one, 0), 0);
  made.add(one[0]);
}

// A washout face alone in its sheet: each touched wall body's trim curves
// become that side's iso curve, each list its own copy, each body once.
TEST_F(WashoutHandOff, AWashoutAloneReplacesTheTrimCurvesOfEachTouchedBody) {
  const int a = Rect(0, 50, 0, 40), b = Rect(-50, 0, 0, 40), washout = Washout(50);
  walls.SetLeftWalls({a, b});
  walls.SetLeftWallBodies({BodyOf(a), BodyOf(b)});
  left = {{Line(0, 20, 50, 20), Line(0, 30, 50, 30)}, {Line(-50, 20, 0, 20)}};
  const std::vector<int> old{left[0][0], left[0][1], left[1][0]};
  AfbWashoutHandOff handOff(creator);
  handOff.CreateWashoutTrimCurves(washout, {a, a, b});
  ASSERT_EQ(left.size(), 2u);
  ASSERT_EQ(left[0].size(), 1u);
  ASSERT_EQ(left[1].size(), 1u);
  EXPECT_NE(left[0][0], left[1][0]) << "a copy each";
  for (const auto& list : left) {
    EXPECT_NEAR(LengthMm(list[0]), 40, 1e-6);
    EXPECT_NEAR(At(list[0], false).x * kMm, 50, 1e-6) << "the washout's low-u side";
  }
  for (int o : old) EXPECT_FALSE(Alive(o));
  EXPECT_TRUE(right.empty());
}

// Knitted to the wall, the washout keeps the wall's trim curve up to where
// the iso curve starts and adds the part of the iso curve on the body.
TEST_F(WashoutHandOff, AWashoutOnTheWallCorrectsTheTrimCurvesAlongIt) {
  const int a = Rect(0, 50, 0, 40), washout = Washout(50);
  AfbWashoutTopology knit(&trim, nullptr);
  knit.targetFace = a;
  int edges[2] = {0, 0};
  for (int k = 0; k < 2; ++k)
    for (int e : Listed(VX_FACE_ask_edges, k ? a : washout)) {
      int v[2] = {0, 0};
      ASSERT_EQ(VX_EDGE_ask_vertices(e, v), 0);
      int p0 = 0, p1 = 0;
      VX_VECTOR_s q0{}, q1{};
      ASSERT_EQ(VX_VERTEX_ask_point(v[0], &p0), 0);
      ASSERT_EQ(VX_VERTEX_ask_point(v[1], &p1), 0);
      ASSERT_EQ(VX_POINT_ask(p0, &q0), 0);
      ASSERT_EQ(VX_POINT_ask(p1, &q1), 0);
      if (std::fabs(q0.x * kMm - 50) < 1e-9 && std::fabs(q1.x * kMm - 50) < 1e-9) edges[k] = e;
    }
  knit.washoutEdge = edges[0];
  knit.SetBlendEndEdges({edges[1]});
  knit.tolerance = 1e-6;
  int face = washout, adjacent = 0;
  AfbWashoutTopology::Origination origin;
  ASSERT_EQ(knit.MergeWashout(face, adjacent, origin), 0);
  ASSERT_EQ(BodyOf(washout), BodyOf(a));
  walls.SetLeftWalls({a});
  walls.SetLeftWallBodies({BodyOf(a)});
  left = {{Line(0, 0, 50, 0)}};
  AfbWashoutHandOff handOff(creator);
  handOff.CreateWashoutTrimCurves(washout, {a});
  ASSERT_EQ(left[0].size(), 2u);
  EXPECT_NEAR(LengthMm(left[0][0]), 50, 1e-6);
  EXPECT_NEAR(LengthMm(left[0][1]), 40, 1e-6);
  EXPECT_NEAR(At(left[0][1], false).x * kMm, 50, 1e-6);
}

// Sources of the washout face: the wall faces its touched faces stand for,
// mapped to the originals; a touched face of no wall adds nothing.
TEST_F(WashoutHandOff, TheWashoutFaceComesFromTheWallsItTouches) {
  const int a = Rect(0, 50, 0, 40), b = Rect(0, 50, 50, 90), other = Rect(0, 50, 100, 140);
  const int original = Rect(0, 50, 200, 240), washout = Rect(50, 90, 0, 40);
  walls.SetLeftWalls({a});
  walls.SetRightWalls({b});
  walls.SetCopyOriginalFacePair({{b, original}});
  origination = {{a, {a}}};
  AfbWashoutHandOff handOff(creator);
  handOff.CreateWashoutFaceOriginationData(nullptr, washout, {a, other, b});
  ASSERT_EQ(origination.size(), 2u);
  EXPECT_EQ(origination[1].first, washout);
  EXPECT_EQ(origination[1].second, (std::vector<int>{a, original}));
  handOff.CreateWashoutFaceOriginationData(nullptr, washout, {other});
  ASSERT_EQ(origination.size(), 3u);
  EXPECT_TRUE(origination[2].second.empty());
}

TEST_F(WashoutHandOff, NoWashoutAskedChangesNothing) {
  const int a = Rect(0, 50, 0, 40);
  walls.SetLeftWalls({a});
  walls.SetLeftWallBodies({BodyOf(a)});
  left = {{Line(0, 0, 50, 0)}};
  origination = {{a, {a}}};
  endResult.spineCurve = 5;
  const auto lists = left;
  AfbWashoutHandOff handOff(creator);
  int start = -1, end = -1;
  EXPECT_EQ(handOff.ProcessWashout(nullptr, nullptr, start, end), 0);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  EXPECT_EQ(left, lists);
  EXPECT_EQ(origination.size(), 1u);
  EXPECT_EQ(endResult.spineCurve, 0) << "the patcher's defaults";
  EXPECT_TRUE(endResult.startPointUsed);
}

}  // namespace
}  // namespace washouthandofftest
