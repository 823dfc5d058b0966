// The older planar offset on lines of the block's top face: a single edge,
// each kind of corner between the front and right edges, the closed
// rectangle, and a closed profile whose last curve collapses.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "datum_fixtures.h"
#include "document/rm.h"
#include "document/update.h"
#include "featurebase/feature_record.h"
#include "fixtures/curve_entity_fixtures.h"
#include "foundry/om.h"
#include "legacy/offsets/offcrv_toolpath.h"
#include "vorn/OFFCRV_feature_parms.h"

using P = Vorn::OFFCRV_feature_parms;

namespace {

constexpr double kHalfTurn = 3.14159265358979323846;

class OlderOffset : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    const double c[5][3] = {{0, 0, 40}, {100, 0, 40}, {100, 60, 40}, {0, 60, 40}, {0, 0, 40}};
    for (int i = 0; i < 4; ++i) top.push_back(Keep(fixtures::line_entity(part, c[i], c[i + 1])));
    ASSERT_EQ(CM_create_frec(P::ThisClassId, &record), 0);
    parms = static_cast<P*>(FREC_ask_parms(record));
    OM_set_int(parms, P::version_maskAttId, 2 | 16);
    OM_set_int(parms, P::side_directionAttId, 1);
  }
  void TearDown() override {
    if (record) CM_delete_frec(record);
    for (tag_t t : made)
      if (RM_is_entity(t)) UPDATE_log_entity_to_delete(t);
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  tag_t Keep(tag_t t) {
    made.push_back(t);
    return t;
  }
  struct Out {
    int code = -1;
    std::vector<tag_t> curves, first, second;
  };
  Out Offset(std::vector<tag_t> chain, int trim, double distance, double limit, bool open, int copy_type = 0) {
    OM_set_int(parms, P::trim_methodAttId, trim);
    const size_t n = chain.size();
    std::vector<int> senses(n, 1);
    std::vector<tag_t> curves(4 * n), first(4 * n), second(4 * n);
    double normal[3] = {0, 0, 1}, tols[2] = {0.0254, 0.5};
    int count = 0;
    Out out;
    out.code = OFFCRV_2d_old(parms, 2000, static_cast<OFFCRV_copy_type_items_t>(copy_type), static_cast<int>(n),
                             chain.data(), nullptr, open ? 4 : 0, normal, distance, limit, nullptr, false, false,
                             chain.data(), senses.data(), first.data(), second.data(), 0, tols, &count,
                             curves.data());
    EXPECT_LE(count, static_cast<int>(4 * n));
    out.curves.assign(curves.begin(), curves.begin() + count);
    out.first.assign(first.begin(), first.begin() + count);
    out.second.assign(second.begin(), second.begin() + count);
    for (tag_t t : out.curves) Keep(t);
    return out;
  }
  static void ExpectAt(tag_t curve, double u, double x, double y) {
    double p[3];
    fixtures::curve_at(curve, u, p);
    EXPECT_NEAR(p[0], x, 1e-6);
    EXPECT_NEAR(p[1], y, 1e-6);
    EXPECT_NEAR(p[2], 40.0, 1e-6);
  }
  std::vector<tag_t> top, made;
  Vorn::FEATURE_RECORD* record = nullptr;
  P* parms = nullptr;
};

TEST_F(OlderOffset, TheTopFrontEdgeByFive) {
  const Out o = Offset({top[0]}, 1, 5.0, -1.0, true);
  ASSERT_EQ(o.code, 0);
  ASSERT_EQ(o.curves.size(), 1u);
  ExpectAt(o.curves[0], 0.0, 0, 5);
  ExpectAt(o.curves[0], 1.0, 100, 5);
  EXPECT_EQ(o.first[0], top[0]);
  EXPECT_EQ(o.second[0], 0u);
  EXPECT_NEAR(fixtures::curve_length(top[0]), 100.0, 1e-9);  // the input stays
}

// The front and right edges, offset outward (-5) or inward (+5): each entry
// is an output with its length; connectors have both edges as parents.
TEST_F(OlderOffset, CornersOfTheFrontAndRightEdges) {
  struct Case {
    const char* name;
    int trim;
    double distance, limit;
    std::vector<double> lengths;
  };
  const double pi = kHalfTurn;
  const Case cases[] = {
      {"crossing offsets cut", 1, 5.0, -1.0, {95, 55}},
      {"unlimited tangents meet", 1, -5.0, -1.0, {105, 65}},
      {"limited tangents bridged", 1, -5.0, 2.0, {102, 3 * std::sqrt(2.0), 62}},
      {"limit below tol: straight connector", 1, -5.0, 0.0, {100, 5 * std::sqrt(2.0), 60}},
      {"fillet", 2, -5.0, -1.0, {100, 2.5 * pi, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Out o = Offset({top[0], top[1]}, c.trim, c.distance, c.limit, true);
    ASSERT_EQ(o.code, 0);
    ASSERT_EQ(o.curves.size(), c.lengths.size());
    for (size_t i = 0; i < c.lengths.size(); ++i) EXPECT_NEAR(fixtures::curve_length(o.curves[i]), c.lengths[i], 1e-6);
    // The chain runs unbroken from the first output to the last.
    for (size_t i = 0; i + 1 < o.curves.size(); ++i) {
      double a[3], b[3];
      fixtures::curve_at(o.curves[i], 1.0, a);
      fixtures::curve_at(o.curves[i + 1], 0.0, b);
      EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 0.0, 1e-6) << i;
    }
    EXPECT_EQ(o.first.front(), top[0]);
    EXPECT_EQ(o.first.back(), top[1]);
    for (size_t i = 1; i + 1 < o.curves.size(); ++i) {
      EXPECT_EQ(o.first[i], top[0]);
      EXPECT_EQ(o.second[i], top[1]);
    }
  }
}

// Parallel tangents at a corner (a U-turn) get a straight connector.
TEST_F(OlderOffset, ParallelTangentsGetAStraightConnector) {
  const double a[3] = {100, 10, 40}, b[3] = {0, 10, 40};
  const Out o = Offset({top[0], Keep(fixtures::line_entity(part, a, b))}, 1, -5.0, -1.0, true);
  ASSERT_EQ(o.code, 0);
  ASSERT_EQ(o.curves.size(), 3u);
  ExpectAt(o.curves[1], 0.0, 100, -5);
  ExpectAt(o.curves[1], 1.0, 100, 15);
}

// The closed rectangle gets its closing corner too.
TEST_F(OlderOffset, TheClosedRectangle) {
  struct Case {
    int trim;
    size_t count;
    double length;
  };
  for (const Case& c : {Case{1, 4, 360.0}, Case{2, 8, 320.0 + 10.0 * kHalfTurn}}) {
    SCOPED_TRACE(c.trim);
    const Out o = Offset(top, c.trim, -5.0, -1.0, false);
    ASSERT_EQ(o.code, 0);
    ASSERT_EQ(o.curves.size(), c.count);
    double total = 0.0;
    for (tag_t t : o.curves) total += fixtures::curve_length(t);
    EXPECT_NEAR(total, c.length, 1e-6);
  }
}

// A closed pentagon of slanted sides and one reflex corner offset outward by
// 5 with the corners extended: every result ends where two neighbouring
// sides moved out by 5 meet, the reflex corner trimmed where they cross.
TEST_F(OlderOffset, ASlantedPentagonMeetsAtItsOffsetCorners) {
  const double c[6][2] = {{0, 0}, {80, -10}, {110, 30}, {60, 25}, {20, 70}, {0, 0}};
  std::vector<tag_t> chain;
  for (int i = 0; i < 5; ++i) {
    const double a[3] = {c[i][0], c[i][1], 40}, b[3] = {c[i + 1][0], c[i + 1][1], 40};
    chain.push_back(Keep(fixtures::line_entity(part, a, b)));
  }
  // Corner i: side i-1 and side i, each moved out along its right normal.
  std::vector<std::array<double, 2>> corners;
  double perimeter = 0.0;
  for (int i = 0; i < 5; ++i) {
    const int h = (i + 4) % 5;
    double p[2][2], d[2][2];
    for (int k = 0; k < 2; ++k) {
      const int e = k == 0 ? h : i;
      const double dx = c[e + 1][0] - c[e][0], dy = c[e + 1][1] - c[e][1], len = std::hypot(dx, dy);
      d[k][0] = dx, d[k][1] = dy;
      p[k][0] = c[e][0] + 5.0 * dy / len, p[k][1] = c[e][1] - 5.0 * dx / len;
    }
    const double det = d[0][0] * -d[1][1] + d[0][1] * d[1][0];
    const double rx = p[1][0] - p[0][0], ry = p[1][1] - p[0][1];
    const double s = (rx * -d[1][1] + ry * d[1][0]) / det;
    corners.push_back({p[0][0] + s * d[0][0], p[0][1] + s * d[0][1]});
  }
  for (int i = 0; i < 5; ++i)
    perimeter += std::hypot(corners[(i + 1) % 5][0] - corners[i][0], corners[(i + 1) % 5][1] - corners[i][1]);
  const Out o = Offset(chain, 1, -5.0, -1.0, false);
  ASSERT_EQ(o.code, 0);
  ASSERT_EQ(o.curves.size(), 5u);
  double total = 0.0;
  for (tag_t t : o.curves) {
    total += fixtures::curve_length(t);
    for (double u : {0.0, 1.0}) {
      double q[3];
      fixtures::curve_at(t, u, q);
      double nearest = HUGE_VAL;
      for (const auto& k : corners) nearest = std::fmin(nearest, std::hypot(q[0] - k[0], q[1] - k[1]));
      EXPECT_LT(nearest, 1e-6) << q[0] << ", " << q[1];
      EXPECT_NEAR(q[2], 40.0, 1e-9);
    }
  }
  EXPECT_NEAR(total, perimeter, 1e-6);
}

// A closed profile of an edge and a half circle of radius 5 offset inward by
// 5: the arc collapses and goes, and the one result is not joined to
// itself; kept as a copy, the collapse is an error.
TEST_F(OlderOffset, ALastArcThatCollapses) {
  const double centre[3] = {100, 5, 40};
  const tag_t arc = Keep(fixtures::arc_entity(part, centre, 5.0, -kHalfTurn / 2, kHalfTurn / 2));
  Out o = Offset({top[0], arc}, 1, 5.0, -1.0, false);
  ASSERT_EQ(o.code, 0);
  ASSERT_EQ(o.curves.size(), 1u);
  ExpectAt(o.curves[0], 1.0, 100, 5);
  o = Offset({top[0], arc}, 1, 5.0, -1.0, false, 1);
  EXPECT_EQ(o.code, 1395071);
  EXPECT_EQ(o.curves.size(), 1u);
}

}  // namespace
