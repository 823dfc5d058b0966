// Wall trim curves of the block's radius 5 top/front blend: the fitted
// surface's boundary iso curves on each wall, per wall body.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "block_blend_fixture.h"
#include "datum_fixtures.h"
#include "faceblend/sheet/afb_blend_creator.h"
#include "faceblend/sheet/afb_blend_face_topology.h"
#include "faceblend/sheet/afb_blend_surfacer.h"
#include "faceblend/sheet/afb_procedural_creator.h"
#include "faceblend/sheet/afb_section_generator.h"
#include "faceblend/sheet/afb_sheet_analyzer.h"
#include "faceblend/sheet/afb_sheet_factory.h"
#include "faceblend/washout/afb_wall_trimmer.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "splinework/blend_patch.h"
#include "splinework/knot_vector.h"
#include "splinework/vx_factories.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {
struct AfbWallTrimmerProbe {
  static void Extract(int surface, const std::vector<int>& left, const std::vector<int>& right, double tol,
                      int result[2]) {
    AfbWallTrimmer::ExtractTrimCurvesForBlendFace(surface, left, right, tol, result);
  }
};
}  // namespace Vorn::ModlMath

namespace {

using namespace Vorn::ModlMath;

double Length(int curve) {
  VX_INTERVAL_s i{};
  double length = -1;
  EXPECT_EQ(VX_CURVE_ask_interval(curve, &i), 0);
  EXPECT_EQ(VX_CURVE_find_length(curve, i, &length), 0);
  return length;
}

VX_VECTOR_s Middle(int curve) {
  VX_INTERVAL_s i{};
  VX_VECTOR_s p{};
  EXPECT_EQ(VX_CURVE_ask_interval(curve, &i), 0);
  EXPECT_EQ(VX_CURVE_eval(curve, 0.5 * (i.low + i.high), 0, &p), 0);
  return p;
}

class AfbWallTrim : public washouttest::BlockBlend {};

// One curve per wall, 100 mm long, on the top at y = 5 and on the front at
// z = 35.
TEST_F(AfbWallTrim, EachWallGetsTheBlendsBoundaryOnIt) {
  AfbWallTrimmer::Trim(walls, faceSurfaces, *analyzer, 1e-6, left, right);
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(right.size(), 1u);
  ASSERT_EQ(left[0].size(), faces.size());
  ASSERT_EQ(right[0].size(), faces.size());
  EXPECT_NEAR(Length(left[0][0]), 0.1, 1e-7);
  EXPECT_NEAR(Length(right[0][0]), 0.1, 1e-7);
  const VX_VECTOR_s l = Middle(left[0][0]), r = Middle(right[0][0]);
  EXPECT_NEAR(l.y, 0.005, 1e-7);
  EXPECT_NEAR(l.z, 0.040, 1e-7);
  EXPECT_NEAR(r.y, 0.0, 1e-7);
  EXPECT_NEAR(r.z, 0.035, 1e-7);
  int kind = 0;
  ASSERT_EQ(VX_ENTITY_ask_class(left[0][0], &kind), 0);
  EXPECT_EQ(kind, VX_CLASS_bcurve);
}

// Trimming the originals: the curves go to the original bodies of the
// copy wall faces, the lists sized by the original body lists; a face not
// in the surface map gives nothing.
TEST_F(AfbWallTrim, OriginalsTakeTheCurvesOfTheirCopies) {
  const fixtures::KernelBody original = fixtures::make_block(100, 60, 40);
  walls.SetToTrimOriginal(true);
  walls.SetOriginalLeftWallBodies({block.body, original.body});
  walls.SetOriginalRightWallBodies({original.body, block.body, original.body});
  walls.SetCopyOriginalFacePair({{block.face("top"), original.face("top")},
                                 {block.face("front"), original.face("front")}});
  AfbWallTrimmer::Trim(walls, faceSurfaces, *analyzer, 1e-6, left, right);
  ASSERT_EQ(left.size(), 2u);
  ASSERT_EQ(right.size(), 3u);
  EXPECT_TRUE(left[0].empty());
  EXPECT_EQ(left[1].size(), faces.size());
  EXPECT_TRUE(right[1].empty());
  ASSERT_EQ(right[0].size(), faces.size());
  EXPECT_EQ(right[2], right[0]) << "one curve appended to every matching body";
  for (auto& list : {&left, &right}) {
    for (auto& curves : *list)
      for (int c : curves) held.add(c);
    list->clear();
  }
  AfbWallTrimmer::Trim(walls, {}, *analyzer, 1e-6, left, right);
  for (const auto& curves : left) EXPECT_TRUE(curves.empty());
  for (const auto& curves : right) EXPECT_TRUE(curves.empty());
}

// Per side: no holding line makes no iso curve; a holding line shrunk to a
// point projects onto a stretch too short for a curve; a straight curve
// over part of the edge cuts the trim curve to its stretch.
TEST_F(AfbWallTrim, TheSidesStretchFollowsItsHoldingLines) {
  const int surface = faceSurfaces.begin()->second;
  const AfbBlendFaceTopology* topology = analyzer->GetBlendFaceTopology(faces[0]);
  ASSERT_NE(topology, nullptr);
  std::vector<int> leftLines, rightLines;
  topology->GetLeftTangentHoldingLines(leftLines);
  topology->GetRightTangentHoldingLines(rightLines);
  ASSERT_FALSE(leftLines.empty());
  auto line = [&](double x0, double x1) {
    const VX_LINE_sf_s sf{{x0, 0.005, 0.04}, {1, 0, 0}};
    int l = 0;
    EXPECT_EQ(VX_LINE_create(&sf, &l), 0);
    VX_INTERVAL_s i{0, x1 - x0};
    int b = 0;
    logical exact = false;
    EXPECT_EQ(VX_CURVE_make_bcurve(l, i, false, false, 1e-8, &b, &exact), 0);
    held.add(l);
    return held.add(b);
  };
  // A holding line shrunk to a point: a straight B-curve of no length.
  auto point = [&](double x) {
    double vertices[6] = {x, 0.005, 0.04, x, 0.005, 0.04};
    int mult[2] = {2, 2};
    double knots[2] = {0, 1};
    VX_BCURVE_sf_s sf{1, 2, 3, false, vertices, VX_BCURVE_form_unset_c, 2, mult, knots, VX_knot_bezier_ends_c,
                      false, false, VX_self_int_unset_c};
    int curve = 0;
    EXPECT_EQ(VX_BCURVE_create(&sf, &curve), 0);
    return held.add(curve);
  };
  struct Case {
    const char* what;
    std::vector<int> left, right;
    bool leftCurve, rightCurve;
    double leftLength;
  } cases[] = {
      {"left only", leftLines, {}, true, false, 0.1},
      {"right only", {}, rightLines, false, true, 0},
      {"a point", {point(0.03)}, rightLines, false, true, 0},
      {"a part", {line(0.02, 0.07)}, {}, true, false, 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int result[2] = {-1, -1};
    // A first run leaves the kernel's vertex points asked for; the second
    // must leave nothing but its curves.
    AfbWallTrimmerProbe::Extract(surface, c.left, c.right, 1e-6, result);
    for (int r : result) Vorn::DeleteScratchEntity(r);
    const std::string before = fixtures::dump_all();
    AfbWallTrimmerProbe::Extract(surface, c.left, c.right, 1e-6, result);
    EXPECT_EQ(result[0] != 0, c.leftCurve);
    EXPECT_EQ(result[1] != 0, c.rightCurve);
    if (result[0]) EXPECT_NEAR(Length(result[0]), c.leftLength, 1e-7);
    for (int r : result)
      if (r) Vorn::DeleteScratchEntity(r);
    EXPECT_EQ(fixtures::dump_all(), before) << "no iso curve left behind";
  }
}

}  // namespace
