// Face blend edge chains: one chain or not, bodies of faces, faces of a body
// in chain order, and the imprint of two bodies or faces.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datum_fixtures.h"
#include "faceblend/afb_utility.h"
#include "faceblend/sheet/afb_helper.h"
#include "kernel_fixtures.h"
#include "kernel_faults.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_testing.h"

namespace {

using Vorn::ModlSurface::AFBUtility;

class AfbChains : public fixtures::MillimetrePart {};

TEST_F(AfbChains, EdgesMakeOneChainOrNot) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  fixtures::Placement away;
  away.origin[0] = 300;
  const fixtures::KernelBody tiny = fixtures::make_block(1, 1, 1, 0.001, away);
  const auto e = [&](const char* name) { return block.edge(name); };
  const int shortEdge = tiny.edge("top front");  // 1 mm, far from the block
  struct Row {
    const char* what;
    std::vector<int> edges;
    double tolerance;
    bool connected;
  } rows[] = {
      {"no edge", {}, 1e-7, true},
      {"one edge", {e("top front")}, 1e-7, true},
      {"round the top, scrambled", {e("top back"), e("top front"), e("top left"), e("top right")}, 1e-7, true},
      {"an open chain given from its middle", {e("top right"), e("top front"), e("top back")}, 1e-7, true},
      {"two opposite edges", {e("top front"), e("top back")}, 1e-7, false},
      {"a chain and a detached edge shorter than the tolerance", {e("top front"), e("top right"), shortEdge}, 0.002,
       true},
      {"a chain and a detached long edge", {e("top front"), e("top right"), e("bottom back")}, 0.002, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(AFBUtility::AllEdgesConnected(row.edges, row.tolerance), row.connected);
  }
}

TEST_F(AfbChains, BodiesOfFacesOnceInFirstMetOrder) {
  const fixtures::KernelBody a = fixtures::make_block(10, 10, 10);
  const fixtures::KernelBody b = fixtures::make_block(5, 5, 5);
  const int faces[] = {b.face("top"), a.face("top"), 0, b.face("front"), a.face("left")};
  std::vector<int> bodies{42};
  AFBUtility::GetBodiesOfFaces(5, faces, bodies);
  EXPECT_EQ(bodies, (std::vector<int>{b.body, a.body}));
  AFBUtility::GetBodiesOfFaces(0, nullptr, bodies);
  EXPECT_TRUE(bodies.empty());
}

// A strip of three faces: the middle one lies between the two ends.
TEST_F(AfbChains, ABodysFacesComeInChainOrder) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int strip[3] = {block.face("front"), block.face("back"), block.face("top")};
  Vorn::ScratchEntity sheet;
  ASSERT_EQ(VX_FACE_make_sheet_body(3, strip, sheet.out()), 0);
  std::vector<int> sorted{7};
  AFBUtility::GetSortedBodyFace(sheet.get(), sorted);
  ASSERT_EQ(sorted.size(), 3u);
  int top = 0;
  VX_range_1_r_s range{};
  int result = 0;
  const VX_VECTOR_s above{0.05, 0.03, 0.04};
  ASSERT_EQ(VX_TOPOL_range_vector(sheet.get(), &above, nullptr, &result, &range), 0);
  top = range.end.entity;
  EXPECT_EQ(sorted[1], top);
  AFBUtility::GetSortedBodyFace(0, sorted);
  EXPECT_TRUE(sorted.empty());
}

// Pieces that meet within the tolerance but not exactly are closed by a
// straight piece: the sequence runs end to end, the gap's length added.
TEST_F(AfbChains, ASequenceClosesTheGapsItAccepts) {
  const double a[3] = {0, 0, 0}, b[3] = {0.01, 0, 0}, c[3] = {0.010001, 0, 0}, d[3] = {0.02, 0, 0};
  using Vorn::ModlMath::AfbHelper;
  // Given in reverse order, the second turned.
  std::vector<int> curves{AfbHelper::CreateLineBCurve(d, c, 3), AfbHelper::CreateLineBCurve(a, b, 3)};
  ASSERT_TRUE(curves[0] && curves[1]);
  ASSERT_EQ(AFBUtility::MakeSequentialCurves(curves, 1e-5), 0);
  ASSERT_EQ(curves.size(), 2u);
  double total = 0;
  VX_VECTOR_s ends[2][2];
  for (size_t i = 0; i < 2; ++i) {
    VX_INTERVAL_s range{};
    double length = 0;
    ASSERT_EQ(VX_CURVE_ask_interval(curves[i], &range), 0);
    ASSERT_EQ(VX_CURVE_find_length(curves[i], range, &length), 0);
    ASSERT_EQ(VX_CURVE_eval(curves[i], range.low, 0, &ends[i][0]), 0);
    ASSERT_EQ(VX_CURVE_eval(curves[i], range.high, 0, &ends[i][1]), 0);
    total += length;
  }
  EXPECT_NEAR(std::hypot(ends[0][1].x - ends[1][0].x, ends[0][1].y - ends[1][0].y), 0, 1e-12);
  EXPECT_NEAR(total, 0.02, 1e-12);
  for (int curve : curves) Vorn::DeleteScratchEntity(curve);
}

// Two overlapping blocks: the section edges on the first, and on the second
// in the other list; no section at all is no failure.
TEST_F(AfbChains, ImprintsGiveTheSectionEdges) {
  fixtures::Placement shifted;
  shifted.origin[0] = 50;
  shifted.origin[1] = 30;
  shifted.origin[2] = 20;
  fixtures::Placement away;
  away.origin[0] = 500;
  for (bool faces : {false, true}) {
    SCOPED_TRACE(faces ? "faces" : "bodies");
    const fixtures::KernelBody a = fixtures::make_block(100, 60, 40);
    const fixtures::KernelBody b = fixtures::make_block(100, 60, 40, 0.001, shifted);
    std::vector<int> edges{1}, second;
    const int code = faces ? AFBUtility::IntersectTwoVXFaces(a.face("top"), b.face("front"), edges, second)
                           : AFBUtility::IntersectTwoVXBodies(a.body, b.body, edges, second);
    EXPECT_EQ(code, 0);
    ASSERT_GE(edges.size(), 2u);
    EXPECT_EQ(edges[0], 1);  // appended, not replaced
    // The first list's edges lie on the first body.
    for (size_t i = 1; i < edges.size(); ++i) {
      int n = 0, body = 0;
      Vorn::KernelArray<int> on;
      ASSERT_EQ(VX_EDGE_ask_faces(edges[i], &n, on.out()), 0);
      ASSERT_GT(n, 0);
      ASSERT_EQ(VX_FACE_ask_body(on.get()[0], &body), 0);
      EXPECT_EQ(body, a.body);
    }
    const fixtures::KernelBody c = fixtures::make_block(10, 10, 10, 0.001, away);
    edges.clear();
    EXPECT_EQ(faces ? AFBUtility::IntersectTwoVXFaces(a.face("top"), c.face("top"), edges, second)
                    : AFBUtility::IntersectTwoVXBodies(a.body, c.body, edges, second),
              0);
    EXPECT_TRUE(edges.empty());
  }
}

// A kernel failure raised in the imprint is the imprint's own code, also
// when the kernel keeps no error of its own.
TEST_F(AfbChains, AFailedImprintAnswersItsCode) {
  fixtures::Placement shifted;
  shifted.origin[0] = 50;
  shifted.origin[1] = 30;
  shifted.origin[2] = 20;
  const fixtures::KernelBody a = fixtures::make_block(100, 60, 40);
  const fixtures::KernelBody b = fixtures::make_block(100, 60, 40, 0.001, shifted);
  std::vector<int> edges, second;
  // The kernel finding no section to imprint (1018, 1067) is no failure.
  for (int kernelError : {fixtures::kInjectedKernelFailure, 1018, 1067})
    for (bool faces : {false, true}) {
      SCOPED_TRACE(testing::Message() << (faces ? "faces " : "bodies ") << kernelError);
      VXT_fail_call(1, kernelError);
      const int code = faces ? AFBUtility::IntersectTwoVXFaces(a.face("top"), b.face("front"), edges, second)
                             : AFBUtility::IntersectTwoVXBodies(a.body, b.body, edges, second);
      VXT_fail_call(0, 0);
      EXPECT_EQ(code, kernelError != fixtures::kInjectedKernelFailure ? 0 : faces ? 4015010 : 4015011);
      EXPECT_TRUE(edges.empty());
      VX_ERROR_clear_last();
    }
}

}  // namespace
