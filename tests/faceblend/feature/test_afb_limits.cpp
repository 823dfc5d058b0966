// Limit edges of the face blend: found again among the edges of changed
// walls, and chained into fins along a wall's boundary.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "afb_part.h"
#include "faceblend/afb_feature_data.h"
#include "kernel_fixtures.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::ModlSurface::AFBFeatureData;

class AfbLimitEdges : public afbtest::AfbPart {
 protected:
  static std::vector<int> List(int (*ask)(int, int*, int**), int entity) {
    int n = 0;
    Vorn::KernelArray<int> items;
    EXPECT_EQ(ask(entity, &n, items.out()), 0);
    return items.get() ? std::vector<int>(items.get(), items.get() + n) : std::vector<int>{};
  }
  static int Sheet(int face) {
    int sheet = 0;
    EXPECT_EQ(VX_FACE_make_sheet_body(1, &face, &sheet), 0);
    return sheet;
  }
  // The edge of the body nearest the point (millimetres).
  static int EdgeAt(int body, double x, double y, double z) {
    const VX_VECTOR_s p{x * 0.001, y * 0.001, z * 0.001};
    int best = 0;
    double nearest = 1e9;
    for (int e : List(VX_BODY_ask_edges, body)) {
      int result = 0;
      VX_range_1_r_s range{};
      if (VX_TOPOL_range_vector(e, &p, nullptr, &result, &range) == 0 && range.distance < nearest) {
        nearest = range.distance;
        best = e;
      }
    }
    return best;
  }
};

// An edge left whole, one split in two by a neighbour's seam, and a single
// candidate that is taken as it is.
TEST_F(AfbLimitEdges, OldEdgesAreFoundAmongTheNewOnes) {
  fixtures::Placement beside;
  beside.origin[0] = 50;
  const fixtures::KernelBody whole = fixtures::make_block(100, 60, 40);
  const fixtures::KernelBody a = fixtures::make_block(50, 60, 40), b = fixtures::make_block(50, 60, 40, 0.001, beside);
  const int wholeTop = Sheet(whole.face("top")), aTop = Sheet(a.face("top")), bTop = Sheet(b.face("top"));
  const int copy = Sheet(whole.face("top"));
  AFBFeatureData d;
  const int old = EdgeAt(wholeTop, 50, 0, 40);
  std::vector<int> found;
  d.RecoverLimitEdges(old, List(VX_BODY_ask_edges, copy), 1e-6, found);
  EXPECT_EQ(found, std::vector<int>{EdgeAt(copy, 50, 0, 40)});

  std::vector<int> pieces = List(VX_BODY_ask_edges, aTop), more = List(VX_BODY_ask_edges, bTop);
  pieces.insert(pieces.end(), more.begin(), more.end());
  found.clear();
  d.RecoverLimitEdges(old, pieces, 1e-6, found);
  std::sort(found.begin(), found.end());
  std::vector<int> halves{EdgeAt(aTop, 25, 0, 40), EdgeAt(bTop, 75, 0, 40)};
  std::sort(halves.begin(), halves.end());
  EXPECT_EQ(found, halves);

  const int far = EdgeAt(copy, 50, 60, 40);
  found.clear();
  d.RecoverLimitEdges(old, {far}, 1e-6, found);
  EXPECT_EQ(found, std::vector<int>{far});
  for (int s : {wholeTop, aTop, bTop, copy}) VX_ENTITY_delete(1, &s);
}

// A face's boundary given whole closes on itself: each edge is chained
// once, each fin on the face; part of it gives the part.
TEST_F(AfbLimitEdges, AChainClosingOnItselfIsCollectedOnce) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int top = Sheet(block.face("top"));
  const int face = List(VX_BODY_ask_faces, top)[0];
  const std::vector<int> loop = List(VX_BODY_ask_edges, top);
  ASSERT_EQ(loop.size(), 4u);
  AFBFeatureData d;
  for (size_t given : {size_t(4), size_t(2)}) {
    SCOPED_TRACE(given);
    const std::vector<int> edges{EdgeAt(top, 50, 0, 40), EdgeAt(top, 100, 30, 40), EdgeAt(top, 50, 60, 40),
                                 EdgeAt(top, 0, 30, 40)};
    std::vector<std::pair<int, int>> chain;
    d.FindConnectedEdgesAndOrientedFins(std::vector<int>(edges.begin(), edges.begin() + long(given)), chain);
    ASSERT_EQ(chain.size(), given);
    std::set<int> distinct;
    for (const auto& [edge, fin] : chain) {
      distinct.insert(edge);
      int on = 0, of = 0;
      ASSERT_EQ(VX_FIN_ask_face(fin, &on), 0);
      ASSERT_EQ(VX_FIN_ask_edge(fin, &of), 0);
      EXPECT_EQ(on, face);
      EXPECT_EQ(of, edge);
    }
    EXPECT_EQ(distinct.size(), given);
  }
  std::vector<std::pair<int, int>> chain{{1, 2}};
  d.FindConnectedEdgesAndOrientedFins({}, chain);
  EXPECT_TRUE(chain.empty());
  VX_ENTITY_delete(1, &top);
}

// A picked edge that vanished is replaced by the edge of its recorded face
// nearest the recorded middle, a live one stays; without wall copies an edge
// that was never recorded passes through.
TEST_F(AfbLimitEdges, AVanishedEdgeIsReplacedFromItsRecordedFace) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const int gone = Sheet(block.face("top"));
  const int dead = EdgeAt(gone, 50, 0, 40);
  VX_ENTITY_delete(1, &gone);
  const int top = Sheet(block.face("top"));
  const int face = List(VX_BODY_ask_faces, top)[0];
  AFBFeatureData d;
  d.m_originalLimitEdges = {{dead, face}};
  d.m_originalLimitEdgeMidPoints = {{0.05, 0.0, 0.04}};
  const int front = EdgeAt(top, 50, 0, 40), right = EdgeAt(top, 100, 30, 40);
  std::vector<int> edges{dead, right};
  d.ReplaceLimitEdges(edges);
  EXPECT_EQ(edges, (std::vector<int>{front, right}));
  EXPECT_EQ(d.m_replacedLimitEdges, (std::vector<std::pair<int, int>>{{front, face}}));
  std::vector<int> found;
  d.FindCopyEdges({right}, {}, 1e-6, found);
  EXPECT_EQ(found, std::vector<int>{right});
  VX_ENTITY_delete(1, &top);
}

}  // namespace
