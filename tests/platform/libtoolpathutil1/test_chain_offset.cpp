// Offsets of planar chains: the block's top rectangle outward with each
// corner control and inward, arcs grown and shrunk, collapsed arcs, a
// corridor that closes and splits a loop in two, and refused inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "toolpathutil1/chain.h"

namespace {

struct Seg {
  int kind;
  double a[2], b[2], c[2];
};

class ChainOffset : public ::testing::Test {
 protected:
  void SetUp() override { pool = CMEM_private_create_pool(8, "chain offset test"); }
  void TearDown() override { CMEM_private_delete_pool(pool); }

  // The ring of a chain's points: the first segment's start, then every end.
  RING_s* Chain(const std::vector<Seg>& segs, bool closed, const std::vector<int>& ccw = {}) {
    RING_s* ring = RING_create_in_pool_private(nullptr, 1, pool, static_cast<int>(sizeof(CHAIN_point_t)));
    CHAIN_point_t first{};
    first.closed = closed ? 1 : 0;
    first.uv[0] = segs.empty() ? 0 : segs[0].a[0];
    first.uv[1] = segs.empty() ? 0 : segs[0].a[1];
    if (!segs.empty()) RING_append_node(ring, &first);
    for (size_t i = 0; i < segs.size(); ++i) {
      CHAIN_point_t pt{};
      pt.kind = segs[i].kind;
      pt.ccw = i < ccw.size() ? ccw[i] : 1;
      pt.closed = closed ? 1 : 0;
      pt.uv[0] = segs[i].b[0];
      pt.uv[1] = segs[i].b[1];
      pt.centre[0] = segs[i].c[0];
      pt.centre[1] = segs[i].c[1];
      RING_append_node(ring, &pt);
    }
    return ring;
  }

  RING_s* Polygon(const std::vector<std::pair<double, double>>& p) {
    std::vector<Seg> s;
    for (size_t i = 0; i < p.size(); ++i) {
      const auto& a = p[i];
      const auto& b = p[(i + 1) % p.size()];
      s.push_back({CHAIN_LINE, {a.first, a.second}, {b.first, b.second}, {0, 0}});
    }
    return Chain(s, true);
  }

  // The loops of an offset: each loop's segments as handed out.
  static std::vector<std::vector<SEGMENT>> Loops(RING_s* offset) {
    std::vector<std::vector<SEGMENT>> out;
    RING_node_t* node = RING_ask_header_node(offset);
    for (int i = 0; i < RING_ask_count(offset) && node; ++i, node = RING_ask_next_node(node)) {
      RING_s* sub = RING_ask_node_subring(node);
      if (!sub) continue;
      std::vector<SEGMENT> loop;
      RING_node_t* n = RING_ask_next_node(RING_ask_header_node(sub));
      for (int k = 0; k < RING_ask_count(sub) && n; ++k, n = RING_ask_next_node(n)) {
        SEGMENT s{};
        if (ChainSegment(sub, n, &s)) loop.push_back(s);
      }
      out.push_back(loop);
    }
    return out;
  }

  static double Length(const SEGMENT& s) {
    const double chord = std::hypot(s.end[0] - s.start[0], s.end[1] - s.start[1]);
    if (s.kind == CHAIN_LINE) return chord;
    const double r = std::hypot(s.start[0] - s.end[2], s.start[1] - s.end[3]);
    return 2.0 * r * std::asin(std::min(1.0, chord / (2.0 * r)));
  }

  static double Total(const std::vector<SEGMENT>& loop) {
    double t = 0.0;
    for (const SEGMENT& s : loop) t += Length(s);
    return t;
  }

  // Every segment starts where the one before ends, the last meeting the first.
  static void ExpectClosed(const std::vector<SEGMENT>& loop) {
    for (size_t i = 0; i < loop.size(); ++i) {
      const SEGMENT& a = loop[i];
      const SEGMENT& b = loop[(i + 1) % loop.size()];
      EXPECT_NEAR(a.end[0], b.start[0], 1e-9);
      EXPECT_NEAR(a.end[1], b.start[1], 1e-9);
    }
  }

  CMEM_pool_s* pool = nullptr;
};

const std::vector<std::pair<double, double>> kTop = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};

TEST_F(ChainOffset, RectangleOutwardByEachCornerControl) {
  struct Case {
    int corner;
    size_t lines, arcs;
    double total;
  };
  // The loop runs counter-clockwise: outward is its right (side 3).
  for (const Case& c : {Case{2, 4, 0, 360.0}, Case{1, 4, 4, 320.0 + 10.0 * M_PI},
                        Case{0, 8, 0, 320.0 + 4.0 * 5.0 * std::sqrt(2.0)}}) {
    SCOPED_TRACE(c.corner);
    RING_s* offset = CHAIN_offset(Polygon(kTop), 5.0, c.corner, 3, nullptr, nullptr, nullptr, pool);
    ASSERT_NE(offset, nullptr);
    const auto loops = Loops(offset);
    ASSERT_EQ(loops.size(), 1u);
    size_t lines = 0, arcs = 0;
    for (const SEGMENT& s : loops[0]) (s.kind == CHAIN_LINE ? lines : arcs)++;
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(arcs, c.arcs);
    EXPECT_NEAR(Total(loops[0]), c.total, 1e-9);
    ExpectClosed(loops[0]);
  }
  // Extended tangents: the sides 110, 70, 110, 70 from (0, -5).
  const auto loops = Loops(CHAIN_offset(Polygon(kTop), 5.0, 2, 3, nullptr, nullptr, nullptr, pool));
  const double lengths[4] = {110, 70, 110, 70};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(Length(loops[0][i]), lengths[i], 1e-9);
  EXPECT_NEAR(loops[0][0].start[0], -5.0, 1e-9);
  EXPECT_NEAR(loops[0][0].start[1], -5.0, 1e-9);
}

TEST_F(ChainOffset, RectangleInwardTrimsItsCornersAndVanishesPastHalfItsWidth) {
  const auto loops = Loops(CHAIN_offset(Polygon(kTop), 5.0, 2, 1, nullptr, nullptr, nullptr, pool));
  ASSERT_EQ(loops.size(), 1u);
  ASSERT_EQ(loops[0].size(), 4u);
  EXPECT_NEAR(Total(loops[0]), 2 * 90 + 2 * 50, 1e-9);
  ExpectClosed(loops[0]);
  EXPECT_EQ(CHAIN_offset(Polygon(kTop), 31.0, 2, 1, nullptr, nullptr, nullptr, pool), nullptr);
}

TEST_F(ChainOffset, ArcsGrowOrShrinkByTheDistanceAndCollapsedOnesGo) {
  // A counter-clockwise quarter of radius 20 about the origin: its left is
  // towards the centre.
  const Seg quarter{CHAIN_ARC, {20, 0}, {0, 20}, {0, 0}};
  for (auto [side, radius] : {std::pair{1, 15.0}, std::pair{3, 25.0}}) {
    const auto loops = Loops(CHAIN_offset(Chain({quarter}, false), 5.0, 2, side, nullptr, nullptr, nullptr, pool));
    ASSERT_EQ(loops.size(), 1u);
    ASSERT_EQ(loops[0].size(), 1u);
    const SEGMENT& s = loops[0][0];
    EXPECT_EQ(s.kind, CHAIN_ARC);
    EXPECT_NEAR(std::hypot(s.start[0] - s.end[2], s.start[1] - s.end[3]), radius, 1e-9);
    EXPECT_NEAR(Length(s), radius * M_PI / 2, 1e-9);
  }
  EXPECT_EQ(CHAIN_offset(Chain({quarter}, false), 25.0, 2, 1, nullptr, nullptr, nullptr, pool), nullptr);
  // A whole circle comes back in arcs below a half turn.
  const Seg half1{CHAIN_ARC, {20, 0}, {-20, 0}, {0, 0}}, half2{CHAIN_ARC, {-20, 0}, {20, 0}, {0, 0}};
  const auto loops = Loops(CHAIN_offset(Chain({half1, half2}, true), 5.0, 2, 3, nullptr, nullptr, nullptr, pool));
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_GE(loops[0].size(), 3u);
  EXPECT_NEAR(Total(loops[0]), 2 * M_PI * 25, 1e-9);
  ExpectClosed(loops[0]);
}

TEST_F(ChainOffset, ACorridorThatClosesSplitsTheLoop) {
  // Two 40 mm squares joined by a corridor 8 mm wide: inward by 6 the
  // corridor closes and two loops of 28 mm squares are left.
  RING_s* dumbbell = Polygon({{0, 0}, {40, 0}, {40, 16}, {60, 16}, {60, 0}, {100, 0},
                              {100, 40}, {60, 40}, {60, 24}, {40, 24}, {40, 40}, {0, 40}});
  const auto loops = Loops(CHAIN_offset(dumbbell, 6.0, 2, 1, nullptr, nullptr, nullptr, pool));
  ASSERT_EQ(loops.size(), 2u);
  for (const auto& loop : loops) {
    EXPECT_NEAR(Total(loop), 4 * 28, 1e-9);
    ExpectClosed(loop);
  }
}

TEST_F(ChainOffset, RefusesBadInput) {
  RING_s* top = Polygon(kTop);
  EXPECT_EQ(CHAIN_offset(nullptr, 5.0, 2, 1, nullptr, nullptr, nullptr, pool), nullptr);
  EXPECT_EQ(CHAIN_offset(top, 0.0, 2, 1, nullptr, nullptr, nullptr, pool), nullptr);
  EXPECT_EQ(CHAIN_offset(top, 5.0, 2, 2, nullptr, nullptr, nullptr, pool), nullptr);
  EXPECT_EQ(CHAIN_offset(top, 5.0, 2, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  RING_s* empty = RING_create_in_pool_private(nullptr, 1, pool, static_cast<int>(sizeof(CHAIN_point_t)));
  EXPECT_EQ(CHAIN_offset(empty, 5.0, 2, 1, nullptr, nullptr, nullptr, pool), nullptr);
  // A node that holds no segment is not one.
  RING_s* odd = RING_create_in_pool_private(nullptr, 1, pool, static_cast<int>(sizeof(CHAIN_item_t)));
  RING_node_t* node = RING_append_node(odd, nullptr);
  SEGMENT s{};
  EXPECT_EQ(ChainSegment(odd, node, &s), 0);
}

}  // namespace
