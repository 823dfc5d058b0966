// Arc-length services of curve strings: lengths, the point at a length, cuts
// of a string, copies and extension regions, against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/trim/trim_curves.h"
#include "datum_fixtures.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "reckon/curve.h"

namespace {

using fixtures::arc_entity;
using fixtures::bezier_entity;
using fixtures::curve_length;
using fixtures::line_entity;

constexpr double kPi = 3.141592653589793;

class TrimCurves : public fixtures::MillimetrePart {
 protected:
  // Line (0,0,0)-(100,0,0), then the quarter arc of radius 10 about
  // (100,10,0) from -90 to 0 degrees, stored reversed (it runs against the
  // chain), then the line (110,10,0)-(110,60,0): 100 + 5 pi + 50 long.
  void MakeChain() {
    const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0}, c[3] = {110, 10, 0}, d[3] = {110, 60, 0};
    const double centre[3] = {100, 10, 0};
    curves = {line_entity(part, a, b), arc_entity(part, centre, 10, -kPi / 2, 0), line_entity(part, c, d)};
    reversed = {0, 0, 0};
  }
  std::vector<tag_t> curves;
  std::vector<int> reversed;
};

void PointAt(tag_t curve, double parm, double p[3]) {
  const Vorn::CurveRecord c(evcrvu(curve));
  ASSERT_TRUE(c);
  ASSERT_EQ(evcrve(c.get(), 0, parm, p), 0);
}

void Limits(tag_t curve, double lim[2]) {
  const Vorn::CurveRecord c(evcrvu(curve));
  ASSERT_TRUE(c);
  ASSERT_EQ(evcrvp(c.get(), lim), 0);
}

TEST_F(TrimCurves, LengthsAddOverTheStringAndSkipEmptyEntries) {
  MakeChain();
  const double whole = 150 + 5 * kPi;
  EXPECT_NEAR(TRCRV_length(3, curves.data()), whole, 1e-9);
  const tag_t gappy[4] = {curves[0], 0, curves[1], curves[2]};
  EXPECT_NEAR(TRCRV_length(4, gappy), whole, 1e-9);
  EXPECT_EQ(TRCRV_length(0, curves.data()), 0.0);
  EXPECT_EQ(TRCRV_length(2, nullptr), 0.0);
}

// The point at a length lands on the right curve at the right place, with
// a reversed curve measured from its far end.
TEST_F(TrimCurves, ThePointAtALengthFollowsTheChain) {
  MakeChain();
  // Store the arc the other way round: the chain meets it at its angle 0 end.
  const double centre[3] = {100, 10, 0};
  const tag_t back = arc_entity(part, centre, 10, 0, kPi / 2);  // (110,10) to (100,20)
  const double e[3] = {100, 20, 0}, f[3] = {100, 80, 0};
  struct Case {
    const char* what;
    bool with_back;
    double length;
    int index;
    double point[3];
  } cases[] = {
      {"on the first line", false, 40, 0, {40, 0, 0}},
      // At a joint either curve may hold the point; the point is the same.
      {"the first line's end", false, 100, -1, {100, 0, 0}},
      {"half round the arc", false, 100 + 2.5 * kPi, 1, {100 + 10 * std::sqrt(0.5), 10 - 10 * std::sqrt(0.5), 0}},
      {"on the last line", false, 100 + 5 * kPi + 20, 2, {110, 30, 0}},
      {"past the end: the chain's end", false, 1000, 2, {110, 60, 0}},
      {"before the start: the start", false, -5, 0, {0, 0, 0}},
      {"a reversed arc, a third of the way", true, 100 + 5 * kPi / 3, 1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<tag_t> chain = curves;
    std::vector<int> senses = reversed;
    if (c.with_back) {
      // Line (0,0)-(100,0)... no: a chain (110,10) <- arc -> (100,20) then up.
      const double s0[3] = {120, 10, 0}, s1[3] = {110, 10, 0};
      chain = {line_entity(part, s0, s1), back, line_entity(part, e, f)};
      senses = {0, 1, 0};
    }
    TRCRV_trim_pt_t pt{};
    double length = c.length;
    if (c.with_back) length = 10 + (c.length - 100);
    const int index = TRCRV_parm_at_length(3, chain.data(), senses.data(), length, &pt.index, &pt.parm);
    EXPECT_EQ(pt.index, index);
    if (c.index >= 0) {
      EXPECT_EQ(index, c.index);
    }
    ASSERT_GE(index, 0);
    double p[3];
    PointAt(chain[pt.index], pt.parm, p);
    if (c.with_back) {
      // A third of the arc from its far end (90 degrees) is at 60 degrees.
      EXPECT_NEAR(p[0], 100 + 10 * std::cos(kPi / 3), 1e-7);
      EXPECT_NEAR(p[1], 10 + 10 * std::sin(kPi / 3), 1e-7);
    } else {
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.point[k], 1e-7);
    }
  }
  TRCRV_trim_pt_t pt{};
  const tag_t none[2] = {0, 0};
  EXPECT_EQ(TRCRV_parm_at_length(2, none, nullptr, 5, &pt.index, &pt.parm), -1);
  EXPECT_EQ(pt.index, -1);
}

// A cut keeps the side asked for: the curve holding the point is trimmed,
// the curves on the other side are put to sleep and their entries cleared.
TEST_F(TrimCurves, CutsKeepOneSideOfTheString) {
  struct Case {
    const char* what;
    double at;
    int side;
    bool kept[3];
    double length;
  } cases[] = {
      {"keep what follows a point on the arc", 100 + 2.5 * kPi, 0, {false, true, true}, 2.5 * kPi + 50},
      {"keep what comes before it", 100 + 2.5 * kPi, 1, {true, true, false}, 100 + 2.5 * kPi},
      {"keep what follows a point on the last line", 100 + 5 * kPi + 20, 0, {false, false, true}, 30},
      {"a cut at the very start keeps all", 0, 1, {true, true, true}, 150 + 5 * kPi},
      {"a cut at the very end keeps all", 150 + 5 * kPi, 0, {true, true, true}, 150 + 5 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeChain();
    const std::vector<tag_t> before = curves;
    TRCRV_trim_pt_t pt{};
    ASSERT_GE(TRCRV_parm_at_length(3, curves.data(), reversed.data(), c.at, &pt.index, &pt.parm), 0);
    TRCRV_trim_curves_to_one_parm(&pt, c.side, 3, curves.data(), reversed.data());
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(curves[i] != 0, c.kept[i]) << i;
      EXPECT_EQ(RM_ask_sleep_state(before[i]) != 0, !c.kept[i]) << i;
    }
    EXPECT_NEAR(TRCRV_length(3, curves.data()), c.length, 1e-7);
  }
}

// A reversed curve is cut against its own parameter: keeping what follows
// the point keeps its low-parameter piece.
TEST_F(TrimCurves, ReversedCurvesAreCutOnTheirChainSide) {
  const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0};
  tag_t curves[1] = {line_entity(part, b, a)};
  const int reversed[1] = {1};
  TRCRV_trim_pt_t pt{};
  ASSERT_EQ(TRCRV_parm_at_length(1, curves, reversed, 30, &pt.index, &pt.parm), 0);
  TRCRV_trim_curves_to_one_parm(&pt, 0, 1, curves, reversed);
  double ends[6];
  ASSERT_EQ(ES_ask_coordinates_of_line(curves[0], ends), 0);
  // The chain runs (0,0) to (100,0); 30 along it is x = 30; what follows is
  // x in [30, 100], the line's start piece.
  EXPECT_NEAR(ends[0], 100, 1e-9);
  EXPECT_NEAR(ends[3], 30, 1e-9);
}

// One curve to a range: lines, arcs and splines, in own or normalized
// parameters; a range that leaves the curve or does not rise is refused.
TEST_F(TrimCurves, OneCurveToARange) {
  const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0}, centre[3] = {0, 0, 0};
  const tag_t line = line_entity(part, a, b);
  const double half[2] = {0.25, 0.75};
  ASSERT_EQ(TRCRV_trim_curve_to_range(line, half, 1), 0);
  EXPECT_NEAR(curve_length(line), 50, 1e-9);
  const tag_t arc = arc_entity(part, centre, 10, 0, kPi);
  const double quarter[2] = {0, kPi / 2};
  ASSERT_EQ(TRCRV_trim_curve_to_range(arc, quarter, 0), 0);
  EXPECT_NEAR(curve_length(arc), 5 * kPi, 1e-9);
  const tag_t spline = bezier_entity({{0, 0, 0}, {30, 20, 0}, {60, 20, 0}, {90, 0, 0}});
  double lim[2];
  Limits(spline, lim);
  double mid[3];
  PointAt(spline, 0.5 * (lim[0] + lim[1]), mid);
  const double first_half[2] = {0, 0.5};
  ASSERT_EQ(TRCRV_trim_curve_to_range(spline, first_half, 1), 0);
  Limits(spline, lim);
  double end[3];
  PointAt(spline, lim[1], end);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(end[k], mid[k], 1e-7);
  const double falling[2] = {0.6, 0.4}, outside[2] = {-1, 0.5};
  EXPECT_EQ(TRCRV_trim_curve_to_range(line, falling, 1), 1);
  EXPECT_EQ(TRCRV_trim_curve_to_range(line, outside, 1), 1);
  EXPECT_EQ(TRCRV_trim_curve_to_range(part, half, 1), 1);
  EXPECT_NEAR(curve_length(line), 50, 1e-9);
  UPDATE_log_entity_to_delete(spline);
  UPDATE_do_update();
}

TEST_F(TrimCurves, CopiesKeepGeometryAndDisplay) {
  const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0};
  const tag_t line = line_entity(part, a, b);
  ASSERT_EQ(ES_change_color_font_width(line, 6, 2, 3), 0);
  ASSERT_EQ(ES_set_layer(line, 41), 0);
  const tag_t copy = TRCRV_curve_copy(line);
  ASSERT_NE(copy, 0u);
  ASSERT_NE(copy, line);
  double ends[6];
  ASSERT_EQ(ES_ask_coordinates_of_line(copy, ends), 0);
  EXPECT_NEAR(ends[3], 100, 1e-12);
  int color = 0, font = 0, width = 0, layer = 0;
  ASSERT_EQ(ES_ask_display_atts(copy, &color, &font, &width), 0);
  EXPECT_EQ(color, 6);
  EXPECT_EQ(font, 2);
  EXPECT_EQ(width, 3);
  ASSERT_EQ(ES_ask_entity_layer(copy, &layer), 0);
  EXPECT_EQ(layer, 41);
  EXPECT_EQ(TRCRV_curve_copy(0), 0u);
}

// The region of a bounding object: a point gives the plane through it
// across the direction, a straight curve along an axis the plane holding
// it, any other curve its box.
TEST_F(TrimCurves, RegionsOfBoundingObjects) {
  const double dir[3] = {1, 0, 0};
  double region[6];
  logical unbounded = false;
  const double at[3] = {150, 3, 4};
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(at, &point), 0);
  ASSERT_EQ(TRCRV_get_ent_bound_box(point, dir, nullptr, region, &unbounded), 0);
  EXPECT_TRUE(unbounded);
  const double plane[6] = {150, 3, 4, 1, 0, 0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(region[k], plane[k], 1e-12);
  // A line along y at x = 200: the plane x = 200 faces the extension.
  const double y0[3] = {200, -10, 0}, y1[3] = {200, 10, 0};
  ASSERT_EQ(TRCRV_get_ent_bound_box(line_entity(part, y0, y1), dir, nullptr, region, &unbounded), 0);
  EXPECT_TRUE(unbounded);
  EXPECT_NEAR(region[0], 200, 1e-9);
  EXPECT_NEAR(std::fabs(region[3]), 1, 1e-9);
  // A quarter arc: its box.
  const double centre[3] = {0, 0, 0};
  ASSERT_EQ(TRCRV_get_ent_bound_box(arc_entity(part, centre, 10, 0, kPi / 2), dir, nullptr, region, &unbounded), 0);
  EXPECT_FALSE(unbounded);
  const double box[6] = {0, 0, 0, 10, 10, 0};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(region[k], box[k], 1e-9);
  EXPECT_EQ(TRCRV_get_ent_bound_box(part, dir, nullptr, region, &unbounded), 1);
}

}  // namespace
