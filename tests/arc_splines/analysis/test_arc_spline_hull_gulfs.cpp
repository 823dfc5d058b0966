// Hull-and-gulf records, gulf relations, gulf-end tangents, located points
// and straight parts of kernel edges.

#include <cmath>
#include <vector>

#include "arc_splines/arc_spline.h"
#include "arc_splines/arc_spline_extreme.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "fixtures/kernel_fixtures.h"
#include "fixtures/curve_sample_fixtures.h"

using namespace sampletest;
using ArcSplineHullGulfs = fixtures::MillimetrePart;

namespace {

// The array comes from SM_alloc because the records it is put into are later emptied by
// ARC_SPLINE_free_content_of_hull_and_gulf_data; a local or static array could not be handed over
// this way.
int* hg_ints(std::initializer_list<int> values) {
  auto* out = static_cast<int*>(SM_alloc(sizeof(int) * values.size()));
  std::copy(values.begin(), values.end(), out);
  return out;
}

}  // namespace

TEST_F(ArcSplineHullGulfs, HullAndGulfCopiesOwnTheirArrays) {
  ARC_SPLINE_hull_and_gulf_data_of_curve_s from, to;
  ARC_SPLINE_init_hull_and_gulf_data(&from);
  ARC_SPLINE_init_hull_and_gulf_data(&to);
  from.n_hull = 3;
  from.hull = hg_ints({0, 4, 8});
  // n_gulfs counts pairs, not ints: one gulf takes two entries, its start slot and its end slot.
  from.n_gulfs = 1;
  from.gulfs = hg_ints({4, 8});
  ARC_SPLINE_copy_hull_and_gulf_data(&from, &to);
  EXPECT_NE(to.hull, from.hull);
  EXPECT_NE(to.gulfs, from.gulfs);
  // Freeing the source leaves the copy whole (and freeing both is no double free).
  ARC_SPLINE_free_content_of_hull_and_gulf_data(&from);
  // An emptied record has -1 gulfs, which differs from 0, a hull that was computed and has no
  // gulfs.
  EXPECT_EQ(from.n_gulfs, -1);
  ASSERT_EQ(to.n_hull, 3);
  EXPECT_EQ(std::vector<int>(to.hull, to.hull + 3), (std::vector<int>{0, 4, 8}));
  EXPECT_EQ(std::vector<int>(to.gulfs, to.gulfs + 2), (std::vector<int>{4, 8}));
  ARC_SPLINE_free_content_of_hull_and_gulf_data(&to);
  // Nothing computed copies as nothing; null records are ignored.
  ARC_SPLINE_copy_hull_and_gulf_data(&from, &to);
  EXPECT_EQ(to.hull, nullptr);
  EXPECT_EQ(to.n_gulfs, -1);
  ARC_SPLINE_copy_hull_and_gulf_data(nullptr, &to);
  ARC_SPLINE_copy_hull_and_gulf_data(&from, nullptr);
  ARC_SPLINE_init_hull_and_gulf_data(nullptr);
  ARC_SPLINE_free_content_of_hull_and_gulf_data(nullptr);
}

// The relation codes are 0 for apart, 1 for a partial overlap, 2 when the second gulf lies in the
// first or equals it, and 3 when the first lies in the second. The order of the slots in a pair
// counts only on a periodic sample. There {10, 2} runs 10, 11, 12, 1, 2 through the seam and so
// contains {0, 1}, code 2; on the open sample the same pair is read as 2 to 10 and misses {0, 1},
// code 0.
TEST_F(ArcSplineHullGulfs, GulfRangesContainOverlapOrMissEachOther) {
  SampleOwner closed(circle_sample(1.0, 12));  // slots 0 .. 12, periodic
  std::vector<Point3> open_points;
  for (int i = 0; i <= 12; ++i) open_points.push_back({double(i), std::sin(i * 0.4), 0});
  SampleSpec open_spec;
  open_spec.points = open_points;
  SampleOwner open(make_sample(open_spec));
  struct Case {
    bool periodic;
    int i[2], j[2];
    int relation;
  } cases[] = {
      {true, {2, 8}, {3, 5}, 2},    // j inside i
      {true, {3, 5}, {2, 8}, 3},    // i inside j
      {true, {2, 5}, {2, 5}, 2},    // equal
      {true, {2, 5}, {5, 9}, 1},    // a shared end overlaps
      {true, {2, 5}, {4, 9}, 1},
      {true, {2, 5}, {6, 9}, 0},
      {true, {10, 2}, {0, 1}, 2},   // across the seam
      {true, {10, 2}, {11, 3}, 1},
      {true, {10, 2}, {3, 9}, 0},
      {true, {3, 9}, {10, 2}, 0},
      {true, {2, 4}, {10, 3}, 1},
      {true, {9, 11}, {8, 1}, 3},
      {false, {8, 2}, {3, 5}, 2},   // an open sample orders its pairs
      {false, {10, 2}, {0, 1}, 0},
  };
  for (const Case& c : cases) {
    // The gulfs lie flat, gulf k at entries 2k and 2k + 1, and the last two arguments of the call
    // choose gulfs by k.
    const int gulfs[4] = {c.i[0], c.i[1], c.j[0], c.j[1]};
    curvsamp_s* s = c.periodic ? closed.s : open.s;
    EXPECT_EQ(ARC_SPLINE_ask_relation_of_gulfs(s, 2, gulfs, 0, 1), c.relation)
        << c.i[0] << "," << c.i[1] << " / " << c.j[0] << "," << c.j[1] << (c.periodic ? " closed" : " open");
  }
  // The second gulf ends at slot 30, beyond the last slot 12. It must be refused whether it is
  // named first or second.
  const int gulfs[4] = {2, 5, 6, 30};
  // With no gulfs a null array is accepted and the answer is 0; the same null with a count of 2
  // raises below.
  EXPECT_EQ(ARC_SPLINE_ask_relation_of_gulfs(closed.s, 0, nullptr, 0, 1), 0);
  // Comparing the valid gulf 0 with itself leaves the null sample as the only reason to raise.
  EXPECT_THROW(ARC_SPLINE_ask_relation_of_gulfs(nullptr, 2, gulfs, 0, 0), Vorn::Error::Exception);
  EXPECT_THROW(ARC_SPLINE_ask_relation_of_gulfs(closed.s, 2, nullptr, 0, 0), Vorn::Error::Exception);
  EXPECT_THROW(ARC_SPLINE_ask_relation_of_gulfs(closed.s, 2, gulfs, 0, 1), Vorn::Error::Exception);
  EXPECT_THROW(ARC_SPLINE_ask_relation_of_gulfs(closed.s, 2, gulfs, 1, 0), Vorn::Error::Exception);
}

TEST_F(ArcSplineHullGulfs, TangentsAtGulfEndsTurnToTheChord) {
  SampleSpec spec;
  spec.points = {{0, 0, 0}, {1, 1, 0}, {2, 0.5, 0}, {3, 1, 0}, {4, 0, 0}};
  spec.codes = {0, 2, 2, 0, 0};  // slot 3 a corner
  spec.d1 = {{1, 1, 0}, {2, 0, 0}, {1, 0, 0}, {0, -3, 0}, {1, -1, 0}};
  SampleOwner s(make_sample(spec));
  ARC_SPLINE_hull_and_gulf_data_of_curve_s data;
  ARC_SPLINE_init_hull_and_gulf_data(&data);
  // Two gulfs, (1, 3) and (0, 4). Between them they end on an inner smooth slot, on a corner and
  // on both ends of the sample, which are the cases told apart below.
  data.n_gulfs = 2;
  data.gulfs = hg_ints({1, 3, 0, 4});
  ARC_SPLINE_fix_tangents_at_gulf_ends(0, &data, s.s);
  // Slot 1: length 2 along the chord (1,1) -> (3,1), in its own sense.
  EXPECT_VEC_NEAR(&s->d1[1].x, (std::vector<double>{2, 0, 0}.data()), 1e-12);
  // The corner and the open sample's ends keep theirs.
  EXPECT_VEC_NEAR(&s->d1[3].x, (std::vector<double>{0, -3, 0}.data()), 0);
  EXPECT_VEC_NEAR(&s->d1[0].x, (std::vector<double>{1, 1, 0}.data()), 0);
  EXPECT_VEC_NEAR(&s->d1[4].x, (std::vector<double>{1, -1, 0}.data()), 0);
  // Closed, the ends turn too: onto the chord (0,0) -> (4,0), against it at slot 4.
  s->breaks[4] = 2;
  s->breaks[0] = 2;
  ARC_SPLINE_fix_tangents_at_gulf_ends(1, &data, s.s);
  // The tangents (1, 1) and (1, -1) both have length sqrt(2) and a positive x, so each becomes
  // (sqrt(2), 0, 0) on the chord along x.
  EXPECT_VEC_NEAR(&s->d1[0].x, (std::vector<double>{std::sqrt(2.0), 0, 0}.data()), 1e-12);
  EXPECT_VEC_NEAR(&s->d1[4].x, (std::vector<double>{std::sqrt(2.0), 0, 0}.data()), 1e-12);
  ARC_SPLINE_free_content_of_hull_and_gulf_data(&data);
}

// A part grows to the whole sample only when the flag is set and the sample is open. A range that
// already joins both ends is left alone, even when written backwards as {3, 0}.
TEST_F(ArcSplineHullGulfs, WideningAPartToTheOpenSample) {
  const double tols[2] = {1e-6, 0.5};
  SampleOwner open(make_sample({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}}));
  SampleOwner closed(circle_sample(1.0, 8));
  struct Case {
    curvsamp_s* s;
    int flag, range[2], widened[2], changed;
  } cases[] = {
      {open.s, 1, {1, 2}, {0, 3}, 1},
      {open.s, 1, {3, 0}, {3, 0}, 0},
      {open.s, 1, {0, 3}, {0, 3}, 0},
      {open.s, 0, {1, 2}, {1, 2}, 0},
      {closed.s, 1, {1, 2}, {1, 2}, 0},
  };
  // The loop variable is a non-const reference because the call rewrites the range in place.
  for (Case& c : cases) {
    int changed = -1;
    ARC_SPLINE_widen_part_to_open_sample(c.s, tols, c.flag, c.range, &changed);
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(c.range[0], c.widened[0]);
    EXPECT_EQ(c.range[1], c.widened[1]);
  }
}

TEST_F(ArcSplineHullGulfs, LocatingTwoPointsOnACurveSample) {
  CurveOwner line(line_curve({0, 0, 0}, {10, 0, 0}));
  SampleSpec spec;
  spec.points = {{0, 0, 0}, {2, 0, 0}, {5, 0, 0}, {10, 0, 0}};
  // The sample's parameters are asked from the curve itself, so the test does not depend on how
  // the line is parametrized. The bounds on t2 below rely on both using the same parameter.
  for (const Point3& p : spec.points) {
    double t = 0, q[3];
    ASSERT_EQ(EVC_ask_closest_point(line.get(), &p.x, 0, &t, q), 0);
    spec.parms.push_back(t);
  }
  SampleOwner s(make_sample(spec));
  const double tols[2] = {1e-4, 0.5};
  // The feet of the two points are x = 5, which is slot 2, and x = 3, between slot 1 at x = 2 and
  // slot 2 at x = 5. The first point is 0.5 off the line and still counts as on a slot: the flag
  // speaks of the foot, not of the distance to the curve.
  const double on_slot[3] = {5, 0.5, 0}, between[3] = {3, -1, 0};
  double f1[3], f2[3], t1, t2;
  int slot1, slot2, on1, on2;
  ARC_SPLINE_curvsamp_ask_location_of_pts(line.get(), s.s, tols, on_slot, between, f1, f2, &t1, &t2, &slot1, &slot2,
                                          &on1, &on2);
  EXPECT_EQ(slot1, 2);
  EXPECT_EQ(on1, 1);
  EXPECT_VEC_NEAR(f1, (std::vector<double>{5, 0, 0}.data()), 1e-9);
  EXPECT_EQ(slot2, 1);  // the slot that starts its span
  EXPECT_EQ(on2, 0);
  EXPECT_VEC_NEAR(f2, (std::vector<double>{3, 0, 0}.data()), 1e-9);
  EXPECT_GT(t2, s->parms[1]);
  EXPECT_LT(t2, s->parms[2]);
}

TEST_F(ArcSplineHullGulfs, StraightPartsOfKernelEdges) {
  fixtures::KernelBody block = fixtures::make_block(10, 20, 30);
  const double tols[3] = {0.001, 0.5, 0.001};
  // Each part takes six doubles, its start point and then its end point, so there is room for ten.
  double points[60];
  // The starting values differ from the results expected of the first call, so a result that is
  // not written shows up.
  int count = -1, whole = -2;
  double length = -1;
  // A straight edge is one part, reversed when not forward.
  ARC_SPLINE_ask_straight_parts_of_edge_from_its_extreme(0, nullptr, nullptr, block.edge("top front"), 1, 1, tols,
                                                         &count, points, &whole, &length);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(whole, 1);
  EXPECT_NEAR(length, 10.0, 1e-6);
  // The forward result is kept because the next call overwrites points; the reversed part must
  // have the same two ends swapped.
  double first[6];
  std::copy(points, points + 6, first);
  ARC_SPLINE_ask_straight_parts_of_edge_from_its_extreme(0, nullptr, nullptr, block.edge("top front"), 1, 0, tols,
                                                         &count, points, &whole, &length);
  ASSERT_EQ(count, 1);
  EXPECT_VEC_NEAR(points, first + 3, 1e-9);
  EXPECT_VEC_NEAR(points + 3, first, 1e-9);
  EXPECT_NEAR(std::fabs(first[0] - first[3]), 10.0, 1e-6);
  // An edge of 1 mm gives nothing.
  fixtures::KernelBody tiny = fixtures::make_block(1, 20, 30);
  ARC_SPLINE_ask_straight_parts_of_edge_from_its_extreme(0, nullptr, nullptr, tiny.edge("top front"), 1, 1, tols,
                                                         &count, points, &whole, &length);
  // A rejected edge still reports its length, while whole becomes -1, as no search took place.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(whole, -1);
  EXPECT_NEAR(length, 1.0, 1e-6);
  // A circle: the face test runs on the edge's own faces (no failure, which
  // would zero the length); without the test the search runs and finds no
  // straight part; an unknown face mode ends before the search.
  fixtures::KernelBody cylinder = fixtures::make_cylinder(5, 10);
  CurveOwner circle(arc_curve(5, 0, 2 * kPi));
  SampleOwner ring(circle_sample(5, 12));
  // Mode 1 asks for the face test, -1 goes without it, and 2 is the unknown mode. The value of
  // whole tells the last two apart: 0 after a search that found nothing, -1 when no search was
  // made.
  for (int mode : {1, -1, 2}) {
    const int mark = ERROR_ask_log_count();
    ARC_SPLINE_ask_straight_parts_of_edge_from_its_extreme(0, circle.get(), ring.s, cylinder.edge("bottom circle"),
                                                           mode, 1, tols, &count, points, &whole, &length);
    EXPECT_EQ(count, 0) << mode;
    if (mode != 1) {
      EXPECT_EQ(whole, mode == -1 ? 0 : -1) << mode;
    }
    // The far point of a circle of radius 5 is 10 away from the start, so the chords there and
    // back add up to 20, not to the circumference of about 31.4.
    EXPECT_NEAR(length, 20.0, 1e-6) << mode;  // the chords through the far point
    // An unchanged log count means that nothing was reported, not even for the unknown mode.
    EXPECT_EQ(ERROR_ask_log_count(), mark) << mode;
  }
  EXPECT_THROW(ARC_SPLINE_ask_straight_parts_of_edge_from_its_extreme(0, nullptr, nullptr, 0, 1, 1, tols, &count,
                                                                      points, &whole, &length),
               Vorn::Error::Exception);
}

// The convex and ccw results describe the input sample, not the polygon, which is the same square
// for all three inputs. A notched input therefore gives convex 0 although its hull is convex.
TEST_F(ArcSplineHullGulfs, HullPolygonOfAPlanarSample) {
  const double tols[3] = {0.001, 0.5, 0.001};
  struct Case {
    const char* name;
    std::vector<Point3> points;
    int convex, ccw;
  };
  const Case cases[] = {
      {"square", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}, 1, 1},
      {"notched", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 4, 0}, {0, 10, 0}, {0, 0, 0}}, 0, 1},
      {"clockwise notched", {{0, 0, 0}, {0, 10, 0}, {5, 4, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}}, 0, 0},
  };
  for (const Case& c : cases) {
    SampleSpec spec;
    spec.points = c.points;
    spec.deriv_order = 1;
    SampleOwner s(make_sample(spec));
    int convex = -1, ccw = -1;
    curvsamp_s* raw = nullptr;
    ASSERT_EQ(ARC_SPLINE_find_convex_hull_polygon_xy_2(0, tols, 0, s.s, &convex, &ccw, &raw), 0) << c.name;
    SampleOwner hull(raw);
    EXPECT_EQ(convex, c.convex) << c.name;
    EXPECT_EQ(ccw, c.ccw) << c.name;
    // The four corners in slot order, closed on the first; the notch is gone.
    ASSERT_EQ(hull->last - hull->first + 1, 5) << c.name;
    EXPECT_VEC_NEAR(hull->points[hull->first], c.points[0], 1e-12);
    EXPECT_VEC_NEAR(hull->points[hull->last], c.points[0], 1e-12);
    // Only the notch vertex (5, 4) has y = 4, and hull points are input points here, so an exact
    // comparison is enough to show that it was dropped.
    for (int i = hull->first; i <= hull->last; ++i) EXPECT_NE(hull->points[i].y, 4.0) << c.name;
    // The polygon's parameters measure length along it: four sides of 10 give 40, with the notch
    // bridged by a straight side. Only the span is checked, so the first parameter need not be 0.
    EXPECT_DOUBLE_EQ(hull->parms[hull->last] - hull->parms[hull->first], 40.0) << c.name;
  }
  // Refined on the curve: the polygon stays on the hull, its corners keep
  // their corner codes.
  {
    const std::vector<Point3> notched = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 4, 0}, {0, 10, 0}, {0, 0, 0}};
    // Order 2 makes the curve run straight between its poles, so it passes through the same points
    // as the sample.
    CurveEntity curve(bcurve(2, notched));
    SampleOwner s(polyline_sample(notched, {0, 0, 0, 0, 0, 0}));
    int convex = -1, ccw = -1;
    curvsamp_s* raw = nullptr;
    ASSERT_EQ(ARC_SPLINE_find_convex_hull_polygon_xy_2(1, tols, curve.tag, s.s, &convex, &ccw, &raw), 0);
    SampleOwner hull(raw);
    EXPECT_EQ(convex, 0);
    EXPECT_EQ(ccw, 1);
    EXPECT_VEC_NEAR(hull->points[hull->first], notched[0], 1e-9);
    EXPECT_VEC_NEAR(hull->points[hull->last], notched[0], 1e-9);
    int corners = 0;
    for (int i = hull->first; i <= hull->last; ++i) {
      const Point3& p = hull->points[i];
      // Refining may add slots along the sides, so their number is not fixed. Instead each point
      // must lie on a side line of the square, which a point inside the notch, such as (5, 4),
      // would not.
      const bool on_side = std::fabs(p.x) < 1e-9 || std::fabs(p.x - 10) < 1e-9 || std::fabs(p.y) < 1e-9 ||
                           std::fabs(p.y - 10) < 1e-9;
      EXPECT_TRUE(on_side) << p.x << " " << p.y;
      if (hull->breaks[i] == 0) ++corners;
    }
    // A lower bound, because the closing slot repeats the first corner and may be counted again.
    EXPECT_GE(corners, 4);
    EXPECT_NEAR(hull->parms[hull->last] - hull->parms[hull->first], 40.0, 1e-9);
  }
  // Refining needs the curve entity: a reported failure and no polygon.
  SampleOwner s(make_sample({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 4, 0}, {0, 10, 0}, {0, 0, 0}}));
  const int mark = ERROR_ask_log_count();
  int convex = -1, ccw = -1;
  // A junk non-null value, never dereferenced, so that the null found afterwards must have been
  // written by the failing call.
  curvsamp_s* raw = reinterpret_cast<curvsamp_s*>(&convex);
  EXPECT_EQ(ARC_SPLINE_find_convex_hull_polygon_xy_2(1, tols, 0, s.s, &convex, &ccw, &raw), 1);
  EXPECT_EQ(raw, nullptr);
  EXPECT_TRUE(logged_since(mark, "The input curve_tag is NULL_TAG."));
}

TEST_F(ArcSplineHullGulfs, ManyStraightsBetweenBreaks) {
  // A zigzag of 40 legs, every vertex a corner: more straights than the
  // first pair buffer holds.
  std::vector<Point3> zigzag;
  // 41 points bound 40 legs; y alternates between 0 and 1, so neighbouring legs never lie on one
  // line and cannot merge into a longer straight.
  for (int i = 0; i <= 40; ++i) zigzag.push_back({double(i), double(i % 2), 0});
  CurveOwner curve(bcurve(2, zigzag));
  SampleOwner s(polyline_sample(zigzag, std::vector<int>(zigzag.size(), 0)));
  const double tols[3] = {0.01, 0.5, 15.0};
  int count = -1, index = -1, failed = -1;
  int* pairs = nullptr;
  double longest = 0;
  ARC_SPLINE_ask_straights_from_breaks(tols, curve.get(), s.s, &count, &pairs, &longest, &index, &failed);
  EXPECT_EQ(failed, 0);
  ASSERT_EQ(count, 40);
  // Leg k must come back as the slot pair (k, k + 1), in slot order. This also shows that the
  // pairs found early survive when the buffer grows.
  for (int k = 0; k < count; ++k) {
    EXPECT_EQ(pairs[2 * k], k);
    EXPECT_EQ(pairs[2 * k + 1], k + 1);
  }
  // Each leg goes 1 across and 1 up or down, hence sqrt(2) for all of them, and index is decided
  // purely by the tie.
  EXPECT_NEAR(longest, std::sqrt(2.0), 1e-12);
  EXPECT_EQ(index, 39);  // the later of equal lengths
  // The pair array is allocated by the call and belongs to the caller, who releases it with
  // SM_free.
  SM_free(pairs);
}
