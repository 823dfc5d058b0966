// Trimming a string to bounds: points, curves and bounding strings at
// either end, the kept side, the retry at the other end, the registry of
// ambiguous intersections and the cut of a bounding string.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "curve_entity_fixtures.h"
#include "feature_fixtures.h"
#include "kernel_fixtures.h"
#include "curves/trim/trim_curves.h"
#include "document/es.h"
#include "document/rm.h"
#include "featurebase/feature_record.h"
#include "foundry/error_kit.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "trim_strings_fixture.h"
#include "vorn/DPLANE_CONSTR_PARMS.h"

namespace trim_bounds_tests {

using fixtures::arc_entity;
using fixtures::bezier_entity;
using fixtures::curve_at;
using trim_fixtures::kPi;
using trim_fixtures::PoolString;

TEST(TrimRegistry, ListsAndLife) {
  const double p[3] = {1, 2, 3}, q[3] = {4, 5, 6};
  int n = 7;
  TRCRV_add_mult_int(1, p);  // no registry: nothing kept
  TRCRV_get_mult_int(1, &n, nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(TRCRV_process_mult_int());
  TRCRV_init_mult_int();
  EXPECT_TRUE(TRCRV_process_mult_int());
  EXPECT_EQ(fixtures::raised_code([] { TRCRV_init_mult_int(); }), 670156);
  TRCRV_add_mult_int(1, p);
  TRCRV_add_mult_int(1, q);
  TRCRV_add_mult_int(2, q);
  double* points = nullptr;
  TRCRV_get_mult_int(1, &n, &points);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(points[3], 4);
  EXPECT_EQ(points[5], 6);
  SM_free(points);
  TRCRV_free_mult_int(1);
  TRCRV_get_mult_int(1, &n, nullptr);
  EXPECT_EQ(n, 0);
  TRCRV_get_mult_int(2, &n, nullptr);
  EXPECT_EQ(n, 1);
  TRCRV_free_mult_int(0);
  EXPECT_FALSE(TRCRV_process_mult_int());
}

class TrimBounds : public trim_fixtures::TrimStrings {
 protected:
  void SetUp() override {
    trim_fixtures::TrimStrings::SetUp();
    TRCRV_init_trcrv_appl_data(&record);
    Tolerances();
  }
  // The record made afresh for the next case.
  void Fresh() {
    TRCRV_free_trcrv_appl_data(&record);
    TRCRV_init_trcrv_appl_data(&record);
    Tolerances();
  }
  void Tolerances() {
    record.distance_tol = 0.01;
    record.angle_tol = 0.5;
  }
  void TearDown() override {
    TRCRV_free_trcrv_appl_data(&record);
    TRCRV_free_mult_int(0);
    trim_fixtures::TrimStrings::TearDown();
  }
  void PointBound(int which, double x, double y) {
    double* p = which == 1 ? record.bound1_point : record.bound2_point;
    p[0] = x;
    p[1] = y;
    p[2] = 0;
    (which == 1 ? record.bound1_point_owned : record.bound2_point_owned) = 1;
  }
  tag_t Line(double x0, double y0, double x1, double y1) { return Keep(MakeLine(x0, y0, x1, y1)); }
  // The x range of a live line.
  static void Span(tag_t curve, double* x0, double* x1) {
    double a[3], b[3];
    curve_at(curve, 0.0, a);
    curve_at(curve, 1.0, b);
    *x0 = a[0];
    *x1 = b[0];
  }
  TRCRV_s record{};
};

// One line (0,0)-(10,0) cut by one or two bounds; the pieces left.
TEST_F(TrimBounds, OneLine) {
  struct Case {
    const char* what;
    double p1[2];       // first bound: a point by coordinates, x = nan for none
    double line2;       // second bound: a vertical line at this x, nan for none
    int trim_region;
    double region_x;    // region point entry 2 on the line, nan for none
    int live;
    double span[2][2];  // x ranges of the live pieces in order
    double help1x;      // the first help point's x afterwards
  } cases[] = {
      {"point beside the line, keep after", {4, 3}, NAN, 0, NAN, 1, {{4, 10}}, 4},
      {"point beside the line, keep before", {4, 3}, NAN, 1, NAN, 1, {{0, 4}}, 4},
      {"region point marks the removed part", {4, 3}, NAN, 0, 8, 1, {{0, 4}}, 4},
      {"point beyond the end: retried there, extended", {15, 0}, NAN, 0, NAN, 1, {{0, 15}}, 15},
      {"two bounds, the part between", {2, 1}, 7, 0, NAN, 1, {{2, 7}}, 2},
      {"two bounds, the outer parts", {2, 1}, 7, 1, NAN, 2, {{0, 2}, {7, 10}}, 2},
      {"two bounds, region point between them", {2, 1}, 7, 0, 5, 2, {{0, 2}, {7, 10}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    PointBound(1, c.p1[0], c.p1[1]);
    if (!std::isnan(c.line2)) record.bound2_object = Line(c.line2, -5, c.line2, 5);
    record.trim_region = c.trim_region;
    if (!std::isnan(c.region_x)) record.region_point[2] = {1, {c.region_x, 0, 0}};
    PoolString s({MakeLine(0, 0, 10, 0)});
    TRCRV_trim_by_bounds(&record, &s.count, &s.curves, &s.reversed);
    ASSERT_EQ(s.live(), c.live);
    int k = 0;
    for (int i = 0; i < s.count; ++i) {
      if (!s.curves[i]) continue;
      double x0, x1;
      Span(s.curves[i], &x0, &x1);
      EXPECT_NEAR(x0, c.span[k][0], 1e-6) << k;
      EXPECT_NEAR(x1, c.span[k][1], 1e-6) << k;
      ++k;
    }
    EXPECT_TRUE(record.has_bound1_help_point);
    EXPECT_NEAR(record.bound1_help_point[0], c.help1x, 1e-6);
  }
}

TEST_F(TrimBounds, NoBoundSearchedForBothEnds) {
  PointBound(1, 4, 3);
  record.trim_region = 2;
  PoolString s({MakeLine(0, 0, 10, 0)});
  TRCRV_trim_by_bounds(&record, &s.count, &s.curves, &s.reversed);
  double x0, x1;
  Span(s.curves[0], &x0, &x1);
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(x1, 10);
  EXPECT_FALSE(record.has_bound1_help_point);
}

// A bounding arc crossing the line twice: with the registry open and no
// region point the trim fails and leaves both candidates; a region point
// picks one.
TEST_F(TrimBounds, AmbiguousCrossings) {
  const double centre[3] = {5, -1, 0}, h = std::sqrt(8.0);
  record.bound1_object = Keep(arc_entity(part, centre, 3, -0.3, kPi + 0.3));
  {
    PoolString s({MakeLine(0, 0, 10, 0)});
    TRCRV_init_mult_int();
    EXPECT_EQ(fixtures::raised_code([&] { TRCRV_trim_by_bounds(&record, &s.count, &s.curves, &s.reversed); }),
              671327);
    int n = 0;
    double* points = nullptr;
    TRCRV_get_mult_int(1, &n, &points);
    ASSERT_EQ(n, 2);
    EXPECT_NEAR(std::fmin(points[0], points[3]), 5 - h, 1e-6);
    EXPECT_NEAR(std::fmax(points[0], points[3]), 5 + h, 1e-6);
    SM_free(points);
    TRCRV_free_mult_int(0);
  }
  PoolString s({MakeLine(0, 0, 10, 0)});
  TRCRV_init_mult_int();
  record.region_point[0] = {1, {9, 0, 0}};
  TRCRV_trim_by_bounds(&record, &s.count, &s.curves, &s.reversed);
  EXPECT_FALSE(TRCRV_process_mult_int());
  double x0, x1;
  Span(s.curves[0], &x0, &x1);
  EXPECT_NEAR(x0, 5 + h, 1e-6);
  EXPECT_NEAR(x1, 10, 1e-6);
}

// A bounding string of two curves: the string meets its second curve, or
// is grown to it.
TEST_F(TrimBounds, BoundingStringOfSeveralCurves) {
  for (double reach : {6.0, 14.0}) {
    SCOPED_TRACE(reach);
    Fresh();
    const tag_t bound[2] = {Line(-20, 8, -20, 30), Line(reach, -5, reach, 5)};
    CMP_RT_replace_rm_entities(&record.rt, TRCRV_STRING_bound1, 2, bound, nullptr);
    record.extend_region = 1;  // the first bound acts on the end
    PoolString s({MakeLine(0, 0, 10, 0)});
    TRCRV_trim_by_bounds(&record, &s.count, &s.curves, &s.reversed);
    double x0, x1;
    Span(s.curves[0], &x0, &x1);
    EXPECT_NEAR(x0, reach < 10 ? reach : 0, 1e-6);
    EXPECT_NEAR(x1, reach < 10 ? 10 : reach, 1e-6);
  }
}

// A point bound along a vector: on the string it trims there, off it where
// the string passes the line through it along the vector.
TEST_F(TrimBounds, PointAlongVector) {
  struct Case {
    const char* what;
    int method;
    double point[3];
    double cut;
  } cases[] = {
      {"off the string, along the vector", 1, {9, 0, 5}, 4},
      {"on the string", 1, {6, 0, 0}, 6},
      {"off the string, shortest distance", 0, {9, 0, 5}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    record.intersection_method = c.method;
    record.direction[0] = 1;
    record.direction[2] = 1;
    PointBound(1, c.point[0], c.point[1]);
    record.bound1_point[2] = c.point[2];
    PoolString s({MakeLine(0, 0, 10, 0)});
    TRCRV_trim_by_bounds(&record, &s.count, &s.curves, &s.reversed);
    double x0, x1;
    Span(s.curves[0], &x0, &x1);
    EXPECT_NEAR(x0, c.cut, 1e-6);
    EXPECT_NEAR(x1, 10, 1e-6);
  }
}

// An arc in the plane y = 0 seen along z folds back on itself (its tangent
// runs along z at its middle), so it does not project whole; its quarters
// do. The string x = 7, z = 8 + y crosses the arc's image at y = 0 as seen
// along z, where the shortest distance would cut it short of y = 0.
TEST_F(TrimBounds, AFoldingCurvedBoundIsProjectedInQuarters) {
  const double centre[3] = {0, 0, 0}, xz[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
  for (int method : {1, 0}) {
    SCOPED_TRACE(method == 1 ? "along the vector" : "shortest distance");
    Fresh();
    record.intersection_method = method;
    record.direction[2] = 1;
    record.bound1_object = Keep(arc_entity(part, centre, 10, -kPi / 3, kPi / 3, xz));
    const double a[3] = {7, -20, -12}, b[3] = {7, 20, 28};
    PoolString s({fixtures::line_entity(part, a, b)});
    TRCRV_trim_by_bounds(&record, &s.count, &s.curves, &s.reversed);
    ASSERT_EQ(s.live(), 1);
    double p0[3], p1[3];
    curve_at(s.curves[0], 0.0, p0);
    curve_at(s.curves[0], 1.0, p1);
    // The kept part runs from the cut to the end.
    if (method == 1) {
      const double cut[3] = {7, 0, 8};
      trim_fixtures::ExpectPoint(p0, cut, 1e-4);
    } else {
      EXPECT_LT(p0[1], -0.1);
    }
    EXPECT_NEAR(p1[1], 20, 1e-9);
  }
}

// A closed circle cut at a quarter and three quarters, the region point on
// the left half: the right half is kept over the seam as one arc, whether
// the string comes from a section or not.
TEST_F(TrimBounds, ClosedStringOverTheSeam) {
  for (bool from_section : {false, true}) {
    SCOPED_TRACE(from_section);
    Fresh();
    const double centre[3] = {0, 0, 0};
    PointBound(1, 0, 11);
    PointBound(2, 0, -11);
    record.region_point[2] = {1, {-10, 0, 0}};
    record.section[0] = from_section ? part : 0;
    PoolString s({arc_entity(part, centre, 10, 0, 2 * kPi)});
    TRCRV_trim_by_bounds(&record, &s.count, &s.curves, &s.reversed);
    ASSERT_EQ(s.live(), 1);
    ASSERT_NE(s.curves[0], 0);
    EXPECT_NEAR(fixtures::curve_length(s.curves[0]), 10 * kPi, 1e-6);
    double a[3], m[3], b[3];
    curve_at(s.curves[0], 0.0, a);
    curve_at(s.curves[0], 0.5, m);
    curve_at(s.curves[0], 1.0, b);
    const double low[3] = {0, -10, 0}, right[3] = {10, 0, 0}, high[3] = {0, 10, 0};
    trim_fixtures::ExpectPoint(a, low, 1e-6);
    trim_fixtures::ExpectPoint(m, right, 1e-6);
    trim_fixtures::ExpectPoint(b, high, 1e-6);
    record.section[0] = 0;
  }
}

// The entry trims by length or by bounds as the record says.
TEST_F(TrimBounds, EntryByLengthOrBounds) {
  struct Case {
    const char* what;
    int length_mode;
    const char* text;
    double end;
  } cases[] = {
      {"total length", 1, "6.5", 6.5},
      {"incremental length", 2, "2", 12},
      {"to the bound", 0, "0.0", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    record.length_mode = c.length_mode;
    record.trim_region = 1;
    std::snprintf(record.arc_length_text, sizeof record.arc_length_text, "%s", c.text);
    PointBound(1, 7, 2);
    PoolString s({MakeLine(0, 0, 10, 0)});
    TRCRV_trim(&record, &s.count, &s.curves, &s.reversed);
    double x0, x1;
    Span(s.curves[0], &x0, &x1);
    EXPECT_NEAR(x0, 0, 1e-6);
    EXPECT_NEAR(x1, c.end, 1e-6);
  }
}

// A bounding string cut at the point its trim was found, keeping the part
// its direction runs into.
TEST_F(TrimBounds, BoundingStringCut) {
  for (int direction : {1, -1}) {
    SCOPED_TRACE(direction);
    record.bound1_point[0] = 4;
    CMP_RT_set_direction(&record.rt, 1, direction);
    PoolString s({MakeLine(0, 0, 10, 0)});
    TRCRV_trim_bound(&record, 1, &s.count, &s.curves, &s.reversed);
    double x0, x1;
    Span(s.curves[0], &x0, &x1);
    EXPECT_NEAR(x0, direction == 1 ? 4 : 0, 1e-6);
    EXPECT_NEAR(x1, direction == 1 ? 10 : 4, 1e-6);
  }
}

// Lines and arcs against a plane and a datum plane across x: the kept end
// point in closed form.
TEST_F(TrimBounds, Planes) {
  const double frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0}, s3 = std::sqrt(3.0);
  struct Case {
    const char* what;
    bool arc, datum;
    double x;
    double start[2], end[2];
  } cases[] = {
      {"line across a plane", false, false, 4, {4, 0}, {10, 0}},
      {"line grown to a plane beyond its end", false, false, 15, {0, 0}, {15, 0}},
      {"arc across a plane", true, false, 5, {5, 5 * s3}, {0, 10}},
      {"line across a datum plane", false, true, 3, {3, 0}, {10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    const double origin[3] = {c.x, 0, 0}, centre[3] = {0, 0, 0};
    Vorn::FEATURE_RECORD* datum = nullptr;
    if (c.datum) {
      datum = fixtures::datum_plane_record(Vorn::DPLANE_CONSTR_PARMS::ThisClassId, "DATUM_PLANE", origin, frame);
      ASSERT_NE(datum, nullptr);
      record.bound1_object = FREC_ask_body_eid_p(datum);
    } else {
      tag_t plane = 0;
      ASSERT_EQ(ES_create_plane(part, origin, frame, &plane), 0);
      record.bound1_object = Keep(plane);
    }
    PoolString s({c.arc ? arc_entity(part, centre, 10, 0, kPi / 2) : MakeLine(0, 0, 10, 0)});
    TRCRV_trim_by_bounds(&record, &s.count, &s.curves, &s.reversed);
    ASSERT_NE(s.curves[0], 0);
    double a[3], b[3];
    curve_at(s.curves[0], 0.0, a);
    curve_at(s.curves[0], 1.0, b);
    EXPECT_NEAR(a[0], c.start[0], 1e-6);
    EXPECT_NEAR(a[1], c.start[1], 1e-6);
    EXPECT_NEAR(b[0], c.end[0], 1e-6);
    EXPECT_NEAR(b[1], c.end[1], 1e-6);
    if (datum) CM_delete_frec(datum);
  }
}

// Each kernel call of a trim that misses at the start, is retried at the
// end and grows a spline there failing in turn: the code comes back and the
// part is as before.
TEST_F(TrimBounds, KernelFaults) {
  PointBound(1, 60, 60);
  record.extension = TRCRV_EXT_linear;
  const tag_t spline = bezier_entity({{0, 0, 0}, {10, 0, 0}, {20, 20, 0}});
  PoolString s({MakeLine(-10, 0, 0, 0), spline});
  const int failed = fixtures::fail_each_kernel_call([&] {
    const int code = Vorn::Error::firewall(
        __FILE__, __LINE__,
        [&] {
          TRCRV_trim_by_bounds(&record, &s.count, &s.curves, &s.reversed);
          return 0;
        },
        {Vorn::Error::passes_severe, Vorn::Error::reports_none});
    if (code != 0) return code;
    double end[3];
    curve_at(spline, 1.0, end);
    return end[0] > 21 ? 0 : 1;
  });
  EXPECT_GT(failed, 0);
}

}  // namespace trim_bounds_tests

namespace trim_bounds_tests {

// Several candidates settled without a region point: a candidate at the
// string's start gives way to the other one; a bound with two candidates
// takes the one the other bound's point is not.
TEST_F(TrimBounds, AmbiguitySettledByStartAndPairing) {
  const double h = std::sqrt(8.0);
  {
    SCOPED_TRACE("start candidate");
    const double centre[3] = {4, 0, 0};
    record.bound1_object = Keep(arc_entity(part, centre, 4, -0.5, kPi + 0.5));
    PoolString s({MakeLine(0, 0, 10, 0)});
    TRCRV_init_mult_int();
    TRCRV_trim_by_bounds(&record, &s.count, &s.curves, &s.reversed);
    EXPECT_FALSE(TRCRV_process_mult_int());
    double x0, x1;
    Span(s.curves[0], &x0, &x1);
    EXPECT_NEAR(x0, 8, 1e-6);
    EXPECT_NEAR(x1, 10, 1e-6);
  }
  {
    SCOPED_TRACE("pairing of one and two");
    Fresh();
    const double centre[3] = {5, -1, 0};
    record.bound1_object = Keep(arc_entity(part, centre, 3, -0.3, kPi + 0.3));
    PointBound(2, 5 - h, 1);
    PoolString s({MakeLine(0, 0, 10, 0)});
    TRCRV_init_mult_int();
    TRCRV_trim_by_bounds(&record, &s.count, &s.curves, &s.reversed);
    EXPECT_FALSE(TRCRV_process_mult_int());
    ASSERT_EQ(s.live(), 1);
    double x0, x1;
    Span(s.curves[0], &x0, &x1);
    EXPECT_NEAR(x0, 5 - h, 1e-6);
    EXPECT_NEAR(x1, 5 + h, 1e-6);
  }
}

// A single arc between two planes, the region point marking the removed
// part: inside the bounds the two outer arcs stay, outside them the middle.
TEST_F(TrimBounds, SingleArcRegionPoint) {
  const double centre[3] = {0, 0, 0};
  struct Case {
    double region_degrees;
    int live;
    double first_end_x;  // x at the end of the first piece left
  } cases[] = {{45, 2, 10 * std::cos(kPi / 6)}, {80, 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.region_degrees);
    Fresh();
    const double frame_x[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0}, frame_y[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
    const double at_x[3] = {5, 0, 0}, at_y[3] = {0, 5, 0};
    tag_t px = 0, py = 0;
    ASSERT_EQ(ES_create_plane(part, at_x, frame_x, &px), 0);
    ASSERT_EQ(ES_create_plane(part, at_y, frame_y, &py), 0);
    record.bound1_object = Keep(py);
    record.bound2_object = Keep(px);
    const double a = c.region_degrees * kPi / 180;
    record.region_point[2] = {1, {10 * std::cos(a), 10 * std::sin(a), 0}};
    PoolString s({arc_entity(part, centre, 10, 0, kPi / 2)});
    TRCRV_trim_by_bounds(&record, &s.count, &s.curves, &s.reversed);
    ASSERT_EQ(s.live(), c.live);
    double p[3];
    curve_at(s.curves[0], 1.0, p);
    EXPECT_NEAR(p[0], c.first_end_x, 1e-6);
  }
}

}  // namespace trim_bounds_tests

namespace trim_bounds_tests {

// A bounding line that stops short of the string is grown to it (either way
// round), and a face of a block bounds a line that crosses it or is grown to
// it.
TEST_F(TrimBounds, GrownBoundsAndFaces) {
  for (int direction : {1, -1}) {
    SCOPED_TRACE(direction);
    Fresh();
    const tag_t bound = Line(60, 10, 70, 20);
    CMP_RT_replace_rm_entities(&record.rt, TRCRV_STRING_bound1, 1, &bound, nullptr);
    CMP_RT_set_direction(&record.rt, TRCRV_STRING_bound1, direction);
    PoolString s({MakeLine(0, 0, 100, 0)});
    TRCRV_trim_by_bounds(&record, &s.count, &s.curves, &s.reversed);
    ASSERT_EQ(s.live(), 1);
    double x0, x1;
    Span(s.curves[0], &x0, &x1);
    EXPECT_NEAR(x0, 50, 1e-6);
    EXPECT_NEAR(x1, 100, 1e-6);
  }
  const fixtures::ReferencedBody block = fixtures::reference_body(fixtures::make_block(100, 60, 40));
  struct Case {
    const char* what;
    double from[3], to[3];
    double start[3], end[3];
  } cases[] = {
      {"crossing the top face", {50, 30, 20}, {50, 30, 80}, {50, 30, 40}, {50, 30, 80}},
      {"grown down to the top face", {50, 30, 60}, {50, 30, 100}, {50, 30, 40}, {50, 30, 100}},
      {"crossing the right face", {80, 30, 20}, {120, 30, 20}, {100, 30, 20}, {120, 30, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    record.bound1_object = OM_ask_object_tag(block.face(c.from[0] > 70 ? "right" : "top"));
    PoolString s({Keep(fixtures::line_entity(part, c.from, c.to))});
    TRCRV_trim_by_bounds(&record, &s.count, &s.curves, &s.reversed);
    ASSERT_EQ(s.live(), 1);
    double a[3], b[3];
    curve_at(s.curves[0], 0.0, a);
    curve_at(s.curves[0], 1.0, b);
    trim_fixtures::ExpectPoint(a, c.start, 1e-6);
    trim_fixtures::ExpectPoint(b, c.end, 1e-6);
  }
}

}  // namespace trim_bounds_tests

namespace trim_bounds_tests {

// A skew bounding line: along z the string meets it where their views
// along z cross (x = 60), by shortest distance where they come closest
// (x = 55); a string out of the plane across the vector is projected too.
TEST_F(TrimBounds, CurveBoundAlongAVector) {
  struct Case {
    const char* what;
    int method;
    double string_z_end;  // the string runs from (0, 0, 0) to (100, 0, this)
    double x;
  } cases[] = {{"shortest distance", 0, 0, 55}, {"along z", 1, 0, 60}, {"along z, string climbing", 1, 50, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    const double a[3] = {50, -10, 0}, b[3] = {70, 10, 20};
    const tag_t bound = Keep(fixtures::line_entity(part, a, b));
    CMP_RT_replace_rm_entities(&record.rt, TRCRV_STRING_bound1, 1, &bound, nullptr);
    record.intersection_method = c.method;
    record.direction[2] = 1;
    const double s0[3] = {0, 0, 0}, s1[3] = {100, 0, c.string_z_end};
    PoolString s({Keep(fixtures::line_entity(part, s0, s1))});
    TRCRV_trim_by_bounds(&record, &s.count, &s.curves, &s.reversed);
    ASSERT_EQ(s.live(), 1);
    double p[3];
    curve_at(s.curves[0], 0.0, p);
    EXPECT_NEAR(p[0], c.x, 1e-6);
    EXPECT_NEAR(p[2], c.x * c.string_z_end / 100, 1e-6);
  }
  // The map along the vector onto a curve.
  const double from[3] = {30, 5, 9}, z[3] = {0, 0, 1}, e0[3] = {0, 5, 0}, e1[3] = {100, 5, 50};
  double q[3];
  ASSERT_TRUE(TRCRV_map_point_along_vector(from, z, Keep(fixtures::line_entity(part, e0, e1)), q));
  EXPECT_NEAR(q[0], 30, 1e-9);
  EXPECT_NEAR(q[2], 15, 1e-9);
}

}  // namespace trim_bounds_tests

namespace trim_bounds_tests {

// A bounding arc that meets the line at its far end and again beyond its
// start: the search at the start grows the line to the crossing there
// instead of taking the far end.
TEST_F(TrimBounds, FarEndGivesWayToTheGrowth) {
  const double centre[3] = {40, 0, 0};
  const tag_t arc = Keep(arc_entity(part, centre, 60, -0.5, kPi + 0.5));
  CMP_RT_replace_rm_entities(&record.rt, TRCRV_STRING_bound1, 1, &arc, nullptr);
  PoolString s({MakeLine(0, 0, 100, 0)});
  TRCRV_trim_by_bounds(&record, &s.count, &s.curves, &s.reversed);
  ASSERT_EQ(s.live(), 1);
  double x0, x1;
  Span(s.curves[0], &x0, &x1);
  EXPECT_NEAR(x0, -20, 1e-6);
  EXPECT_NEAR(x1, 100, 1e-6);
}

}  // namespace trim_bounds_tests
