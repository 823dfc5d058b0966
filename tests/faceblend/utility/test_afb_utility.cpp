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
  EXPECT_NEAR(length, 100, 1e-6);  // in part units, as laws' spines are
  evcrvf(spine);
  // Walls that never meet run along their facing boundaries.
  OZ_CURVE_struct_s* facing = AFBUtility::CreateSpineCurve(1, &top, 1, &bottom, 1e-7, 0.5, 90);
  EXPECT_NE(facing, nullptr);
  if (facing) evcrvf(facing);
  EXPECT_EQ(AFBUtility::CreateSpineCurve(0, &top, 1, &bottom, 1e-7, 0.5, 90), nullptr);
}

// A free B-curve of the block edge over its stretch.
int Piece(const fixtures::KernelBody& block, const char* edge) {
  int curve = 0, bcurve = 0;
  VX_INTERVAL_s range{};
  logical exact = false;
  EXPECT_EQ(VX_EDGE_ask_curve(block.edge(edge), &curve), 0);
  EXPECT_EQ(VX_EDGE_find_interval(block.edge(edge), &range), 0);
  EXPECT_EQ(VX_CURVE_make_bcurve(curve, range, false, false, 1e-7, &bcurve, &exact), 0);
  return bcurve;
}

// Trim curves put end to start (a curve met the wrong way reversed), and of
// a side's curves one B-curve, even below the least working tolerance; a
// curve that attaches nowhere stops the sequence.
TEST_F(AfbUtilityTest, TrimCurvesSequenceAndJoin) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  std::vector<int> curves{Piece(block, "top front"), Piece(block, "top back"), Piece(block, "top left")};
  ASSERT_EQ(AFBUtility::MakeSequentialCurves(curves, 1e-7), 0);
  ASSERT_EQ(curves.size(), 3u);
  for (size_t i = 0; i + 1 < curves.size(); ++i) {
    VX_VECTOR_s a[2], b[2];
    ASSERT_TRUE(fixtures::curve_ends(curves[i], a));
    ASSERT_TRUE(fixtures::curve_ends(curves[i + 1], b));
    EXPECT_NEAR(std::hypot(a[1].x - b[0].x, a[1].y - b[0].y, a[1].z - b[0].z), 0.0, 1e-9);
  }
  int joined = 0;
  ASSERT_EQ(AFBUtility::JoinTrimCurves({{curves[0]}, {curves[1], curves[2]}}, 1e-9, &joined), 0);
  ASSERT_NE(joined, 0);
  EXPECT_NEAR(Length(joined), 0.26, 1e-9);
  for (int c : curves) VX_GEOM_delete_single(c);
  VX_GEOM_delete_single(joined);

  std::vector<int> apart{Piece(block, "top front"), Piece(block, "bottom back")};
  EXPECT_EQ(AFBUtility::MakeSequentialCurves(apart, 1e-7), 4015311);
  EXPECT_EQ(apart.size(), 2u);  // the stray one, then the sequence
  for (int c : apart) VX_GEOM_delete_single(c);
  EXPECT_EQ(AFBUtility::JoinTrimCurves({}, 1e-5, &joined), 0);
  EXPECT_EQ(joined, 0);
}

// Walls that cannot be trimmed: a solid answers before anything is made; a
// side without trim curves answers 4015309 and the other side's curves go.
TEST_F(AfbUtilityTest, WallsThatCannotBeTrimmed) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  std::vector<std::vector<int>> extra[2], edges[2];
  std::vector<int> solid{block.body};
  std::vector<std::vector<int>> none, curves{{Piece(block, "top front")}};
  EXPECT_EQ(AFBUtility::TrimAFBWalls({}, solid, solid, curves, curves, 1e-5, extra[0], extra[1], edges[0], edges[1]),
            4015307);
  const int faces[1] = {block.face("top")};
  int sheet = 0;
  ASSERT_EQ(VX_FACE_make_sheet_body(1, faces, &sheet), 0);
  std::vector<int> left{sheet}, right{sheet};
  EXPECT_EQ(AFBUtility::TrimAFBWalls({}, left, right, curves, none, 1e-5, extra[0], extra[1], edges[0], edges[1]),
            4015309);
  logical alive = true;
  ASSERT_EQ(VX_ENTITY_is(curves[0][0], &alive), 0);
  EXPECT_FALSE(alive);
  EXPECT_EQ(left, std::vector<int>{sheet});
  VX_ENTITY_delete(1, &sheet);
}

// A free B-curve of the line between the points (kernel units).
int Segment(VX_VECTOR_s a, VX_VECTOR_s b) {
  const double length = std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
  const VX_LINE_sf_s sf{a, {(b.x - a.x) / length, (b.y - a.y) / length, (b.z - a.z) / length}};
  int line = 0, bcurve = 0;
  logical exact = false;
  EXPECT_EQ(VX_LINE_create(&sf, &line), 0);
  EXPECT_EQ(VX_CURVE_make_bcurve(line, VX_INTERVAL_s{0, length}, false, false, 1e-7, &bcurve, &exact), 0);
  VX_GEOM_delete_single(line);
  return bcurve;
}

// Two trim curves across the top sheet with the other wall's curve between
// them: the piece beyond the first stays the body, the piece beyond the
// second becomes an extra sheet whose free edges are trim edges too, the
// middle goes.
TEST_F(AfbUtilityTest, AWallCutIntoThreeKeepsBothOuterPieces) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int faces[1] = {block.face("top")};
  int sheet = 0;
  ASSERT_EQ(VX_FACE_make_sheet_body(1, faces, &sheet), 0);
  const std::vector<int> trim{Segment({0, 0.02, 0.04}, {0.1, 0.02, 0.04}), Segment({0, 0.04, 0.04}, {0.1, 0.04, 0.04})};
  const int reference = Segment({0, 0.03, 0.04}, {0.1, 0.03, 0.04});
  std::vector<int> edges, extra;
  ASSERT_EQ(AFBUtility::TrimOneBody(sheet, trim, reference, 1e-6, edges, extra), 0);
  ASSERT_EQ(extra.size(), 1u);
  EXPECT_NEAR(fixtures::mass_amount({sheet}), 0.1 * 0.02, 1e-12);
  EXPECT_NEAR(fixtures::mass_amount({extra[0]}), 0.1 * 0.02, 1e-12);
  EXPECT_EQ(edges.size(), 5u);  // the body's new edge, the extra sheet's four
  for (int c : trim) VX_GEOM_delete_single(c);
  VX_GEOM_delete_single(reference);
  for (int body : {sheet, extra[0]}) VX_ENTITY_delete(1, &body);
}

}  // namespace
