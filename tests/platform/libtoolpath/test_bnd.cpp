// Boundaries of the block's top face: four lines given in mixed directions
// sampled in chain order, an arc kept exact, a spline within the trim
// tolerance, and the samplings refused.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datum_fixtures.h"
#include "fixtures/curve_entity_fixtures.h"
#include "toolpath/bnd.h"
#include "toolpathutil1/chain.h"
#include "document/rm.h"
#include "document/update.h"

namespace {

// An origin followed by three axes: the origin is at height 40, with x, y and the upward normal
// after it.
constexpr double kTopFrame[12] = {0, 0, 40, 1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr double kUp[3] = {0, 0, 1};

class Boundary : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    pool = CMEM_private_create_pool(8, "BND_append_bnd_from_curve");
    boundary = BND_create(pool, 0, 1, nullptr);
    ring = RING_create_in_pool_private(nullptr, 1, pool, 0);
  }
  void TearDown() override {
    // The boundary was made in the pool, so it goes first. One test has already deleted it by now,
    // so this call must also accept what that delete left in the pointer.
    BND_delete(&boundary, nullptr, nullptr, nullptr);
    CMEM_private_delete_pool(pool);
    // Zero in the tests that make no spline, which then skip the deletion. It must run before the
    // part itself is torn down.
    if (RM_is_entity(spline)) UPDATE_log_entity_to_delete(spline);
    fixtures::MillimetrePart::TearDown();
  }
  // The default height lies in the plane of kTopFrame; another z gives a line off that plane.
  tag_t Line(double x0, double y0, double x1, double y1, double z = 40) {
    const double a[3] = {x0, y0, z}, b[3] = {x1, y1, z};
    return fixtures::line_entity(part, a, b);
  }
  // A failed ASSERT in a helper returns from the helper only, so the calling test carries on after
  // it.
  void Add(tag_t curve) { ASSERT_EQ(BND_add_item(boundary, curve, nullptr, nullptr, nullptr, nullptr), 0); }
  // Call this after the items are added and before sampling: an uncompleted boundary is refused.
  // The trim tolerance of 0.01 set here is the bound that the spline test checks against.
  void Complete() {
    const int type = 1, plane = 0;
    ASSERT_EQ(BND_complete_adding_items(boundary, &type, &plane, kTopFrame), 0);
    ASSERT_EQ(BND__set_trim_tolerances(boundary, 0.01, 0.01), 0);
  }
  // Gives 1 when the chain was sampled into the ring and 0 when it was refused.
  int Sample(int side = 1, int closed = 1) {
    return BND_sample(boundary, kUp, side, 0, closed, nullptr, nullptr, nullptr, nullptr, ring);
  }
  // The sampled chain as segments: each point after the first with the one before.
  std::vector<CHAIN_item_t> Items() {
    std::vector<CHAIN_item_t> out;
    // The header is the last point, so the loop moves on before reading and begins with the
    // chain's first point.
    RING_node_t* n = RING_ask_header_node(ring);
    CHAIN_point_t prev{};
    for (int i = 0; i < RING_ask_count(ring) && n; ++i) {
      n = RING_ask_next_node(n);
      const CHAIN_point_t pt = *static_cast<CHAIN_point_t*>(RING_ask_node_item(n));
      // A point describes the segment that ends at it, so the first point yields none: the
      // rectangle's five points give four segments.
      if (i > 0) {
        CHAIN_item_t it{};
        it.kind = pt.kind;
        it.ccw = pt.ccw;
        it.closed = pt.closed;
        it.start[0] = prev.uv[0];
        it.start[1] = prev.uv[1];
        it.end[0] = pt.uv[0];
        it.end[1] = pt.uv[1];
        // For an arc the centre travels in the last two places of end, after the end point itself.
        it.end[2] = pt.centre[0];
        it.end[3] = pt.centre[1];
        out.push_back(it);
      } else {
        EXPECT_EQ(pt.kind, 0);
      }
      prev = pt;
    }
    return out;
  }

  CMEM_pool_s* pool = nullptr;
  BND_boundary_t* boundary = nullptr;
  RING_s* ring = nullptr;
  tag_t spline = 0;  // deleted at tear-down
};

TEST_F(Boundary, SamplesTheTopRectangleInChainOrder) {
  Add(Line(0, 0, 100, 0));
  Add(Line(100, 60, 100, 0));  // the wrong way round
  Add(Line(100, 60, 0, 60));
  Add(Line(0, 0, 0, 60));      // the wrong way round
  Complete();
  // An indicator of 2 agrees with sampling side 1. The refusal test below sets 1 with the same
  // side and gets nothing.
  boundary->data->side = 2;
  ASSERT_EQ(Sample(1), 1);
  const std::vector<CHAIN_item_t> items = Items();
  ASSERT_EQ(items.size(), 4u);
  // The first corner is repeated so that corners[i + 1] also holds for the closing segment, from
  // (0, 60) back to (0, 0).
  const double corners[5][2] = {{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(items[i].kind, CHAIN_LINE);
    EXPECT_EQ(items[i].closed, 1);
    EXPECT_NEAR(items[i].start[0], corners[i][0], 1e-9);
    EXPECT_NEAR(items[i].start[1], corners[i][1], 1e-9);
    EXPECT_NEAR(items[i].end[0], corners[i + 1][0], 1e-9);
    EXPECT_NEAR(items[i].end[1], corners[i + 1][1], 1e-9);
  }
  // Offset outward (the right of a counter-clockwise loop) by 5.
  const int side = 3;
  // Deleted before the offset is made: the sampled ring lives in the pool and does not need the
  // boundary any more.
  BND_delete(&boundary, nullptr, nullptr, nullptr);
  RING_s* offset = CHAIN_offset(ring, 5.0, 2, side, nullptr, nullptr, nullptr, pool);
  ASSERT_NE(offset, nullptr);
  // Each node of the result is a loop whose segments are in its subring. Corner control 2 extends
  // the sides until they meet, so four sides stay four, with no corner pieces added.
  EXPECT_EQ(RING_ask_count(RING_ask_node_subring(RING_ask_header_node(offset))), 4);
}

TEST_F(Boundary, AnArcStaysExactAndASplineStaysWithinTheTolerance) {
  const double centre[3] = {50, 30, 40};
  // A quarter turn of radius 20 about (50, 30): it starts at (70, 30) and ends at (50, 50), which
  // are the values checked below.
  Add(fixtures::arc_entity(part, centre, 20, 0, M_PI / 2));
  Complete();
  ASSERT_EQ(Sample(1, 0), 1);
  std::vector<CHAIN_item_t> items = Items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].kind, CHAIN_ARC);
  EXPECT_EQ(items[0].ccw, 1);
  EXPECT_NEAR(items[0].end[2], 50, 1e-9);
  EXPECT_NEAR(items[0].end[3], 30, 1e-9);
  EXPECT_NEAR(items[0].start[0], 70, 1e-9);
  EXPECT_NEAR(items[0].end[1], 50, 1e-9);

  BND_delete(&boundary, nullptr, nullptr, nullptr);
  boundary = BND_create(pool, 0, 1, nullptr);
  // A fresh ring, as the old one still holds the arc's points. The old one stays in the pool until
  // tear-down.
  ring = RING_create_in_pool_private(nullptr, 1, pool, 0);
  spline = fixtures::bezier_entity({{0, 0, 40}, {30, 40, 40}, {70, -40, 40}, {100, 0, 40}});
  Add(spline);
  Complete();
  ASSERT_EQ(Sample(1, 0), 1);
  items = Items();
  ASSERT_GT(items.size(), 8u);
  OZ_CURVE_struct_s* c = evcrvu(spline);
  // Every vertex on the curve; the polyline's spans within 0.01 of it.
  for (const CHAIN_item_t& it : items) {
    EXPECT_EQ(it.kind, CHAIN_LINE);
    for (double t = 0; t <= 1.0; t += 0.001) {
      double p[3];
      ASSERT_EQ(evcrve(c, 0, t, p), 0);
      const double dx = it.end[0] - it.start[0], dy = it.end[1] - it.start[1];
      // The position of the curve point's foot along the span, 0 at its start and 1 at its end.
      // Points outside that range are skipped, as they belong beside another span.
      const double s = ((p[0] - it.start[0]) * dx + (p[1] - it.start[1]) * dy) / (dx * dx + dy * dy);
      if (s < 0.0 || s > 1.0) continue;
      // The cross product divided by the span's length is the distance at right angles to it.
      const double d = std::fabs((p[0] - it.start[0]) * dy - (p[1] - it.start[1]) * dx) / std::hypot(dx, dy);
      // The curve bends both ways, so a far part of it can also project onto this span. Points 1
      // or more from their foot are not compared.
      if (std::hypot(p[0] - (it.start[0] + s * dx), p[1] - (it.start[1] + s * dy)) < 1.0) {
        // The tolerance of 0.01 with 0.0001 of slack.
        EXPECT_LE(d, 0.0101);
      }
    }
  }
  evcrvf(c);
  EXPECT_NEAR(items.front().start[0], 0, 1e-9);
  EXPECT_NEAR(items.back().end[0], 100, 1e-9);
}

TEST_F(Boundary, RefusedSamplingsLeaveTheRingEmpty) {
  Add(Line(0, 0, 100, 0));
  EXPECT_EQ(Sample(), 0);  // not completed
  Complete();
  boundary->data->side = 1;
  EXPECT_EQ(Sample(1), 0);  // the side disagrees with the indicator
  // Put back to 0 so that the next refusal comes from the downward normal alone.
  boundary->data->side = 0;
  const double down[3] = {0, 0, -1};
  EXPECT_EQ(BND_sample(boundary, down, 1, 0, 1, nullptr, nullptr, nullptr, nullptr, ring), 0);
  EXPECT_EQ(RING_ask_count(ring), 0);
  Add(Line(100, 0, 100, 60, 45));  // off the plane
  Complete();
  EXPECT_EQ(Sample(), 0);
  EXPECT_EQ(RING_ask_count(ring), 0);
  EXPECT_NE(BND_add_item(boundary, 0, nullptr, nullptr, nullptr, nullptr), 0);
  // Complete passes type 1 with the same plane and frame and succeeds, so the type alone causes
  // this refusal.
  const int bad_type = 2, plane = 0;
  EXPECT_NE(BND_complete_adding_items(boundary, &bad_type, &plane, kTopFrame), 0);
}

}  // namespace
