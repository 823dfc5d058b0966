// Cuts of strings at normalized points, two-point cuts on open and closed
// strings, and trims to an arc length, against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/trim/trim_curves.h"
#include "datum_fixtures.h"
#include "docutil/crvanl_record.h"
#include "docshape/section.h"
#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "kernel_faults.h"
#include "trim_strings_fixture.h"
#include "numerics/scale.h"
#include "reckon/curve.h"

namespace trim_geometry_tests {

using fixtures::arc_entity;
using fixtures::bezier_entity;
using fixtures::curve_at;
using fixtures::curve_length;
using fixtures::line_entity;
using fixtures::raised_code;

using trim_fixtures::ExpectPoint;
using trim_fixtures::PoolString;
using trim_fixtures::kPi;

void Ends(tag_t curve, double start[3], double end[3]) {
  curve_at(curve, 0.0, start);
  curve_at(curve, 1.0, end);
}

class TrimGeometry : public trim_fixtures::TrimStrings {
 protected:
  tag_t Line(double x0, double y0, double x1, double y1) { return MakeLine(x0, y0, x1, y1); }
};

// One cut with normalized parameters: the side kept, reversed curves cut on
// their chain side, and cuts at the string's ends keeping everything.
TEST_F(TrimGeometry, OneNormalizedPointCut) {
  struct Case {
    const char* what;
    int index;
    double parm;
    int side;
    int reversed1;  // the second line stored against the chain
    int live;
    double start[3], end[3];  // of the string's first and last live curve, chain order
  } cases[] = {
      {"keep before, on the first line", 0, 0.25, 1, 0, 1, {0, 0, 0}, {25, 0, 0}},
      {"keep after, on the first line", 0, 0.25, 0, 0, 2, {25, 0, 0}, {100, 50, 0}},
      {"keep after, on the reversed line", 1, 0.2, 0, 1, 1, {100, 40, 0}, {100, 50, 0}},
      {"keep before, on the reversed line", 1, 0.2, 1, 1, 2, {0, 0, 0}, {100, 40, 0}},
      {"at the string's start", 0, 0.0, 1, 0, 2, {0, 0, 0}, {100, 50, 0}},
      {"at the string's end", 1, 1.0, 0, 0, 2, {0, 0, 0}, {100, 50, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tag_t curves[2] = {Line(0, 0, 100, 0), c.reversed1 ? Line(100, 50, 100, 0) : Line(100, 0, 100, 50)};
    const int reversed[2] = {0, c.reversed1};
    const TRCRV_trim_pt_t point{c.index, c.parm, {0, 0, 0}, 0.0};
    TRCRV_trim_to_one_point(&point, c.side, 2, curves, reversed);
    EXPECT_EQ((curves[0] != 0) + (curves[1] != 0), c.live);
    const int first = curves[0] ? 0 : 1, last = curves[1] ? 1 : 0;
    double s[3], e[3], unused[3];
    if (reversed[first])
      Ends(curves[first], unused, s);
    else
      Ends(curves[first], s, unused);
    if (reversed[last])
      Ends(curves[last], e, unused);
    else
      Ends(curves[last], unused, e);
    ExpectPoint(s, c.start);
    ExpectPoint(e, c.end);
    Keep(curves[0]);
    Keep(curves[1]);
  }
}

// Two cuts on one open line: the middle or the outer parts, points given in
// either order, a first point at the string's start, a second at its end.
TEST_F(TrimGeometry, TwoPointCutsOnOneLine) {
  struct Case {
    const char* what;
    double a, b;
    int keep;
    int reversed;
    int count;
    double ends[2][6];  // per resulting curve: start, end (own direction)
  } cases[] = {
      {"the middle", 0.2, 0.6, 0, 0, 1, {{20, 0, 0, 60, 0, 0}}},
      {"the middle, points swapped", 0.6, 0.2, 0, 0, 1, {{20, 0, 0, 60, 0, 0}}},
      {"the outer parts", 0.2, 0.6, 1, 0, 2, {{0, 0, 0, 20, 0, 0}, {60, 0, 0, 100, 0, 0}}},
      {"outer parts of a reversed line", 0.8, 0.4, 1, 1, 2, {{80, 0, 0, 100, 0, 0}, {0, 0, 0, 40, 0, 0}}},
      {"first point at the start keeps the middle", 0.0, 0.5, 1, 0, 1, {{0, 0, 0, 50, 0, 0}}},
      {"second point at the far end", 0.3, 1.0, 1, 0, 1, {{0, 0, 0, 30, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PoolString s({Line(0, 0, 100, 0)}, {c.reversed});
    const TRCRV_trim_pt_t p{0, c.a, {0, 0, 0}, 0.0}, q{0, c.b, {0, 0, 0}, 0.0};
    TRCRV_trim_between_points(&p, &q, c.keep, 0, &s.count, &s.curves, &s.reversed, 0.01, 0, 0);
    ASSERT_EQ(s.count, c.count);
    for (int i = 0; i < c.count; ++i) {
      ASSERT_NE(s.curves[i], 0u);
      EXPECT_EQ(s.reversed[i], c.reversed);
      double st[3], en[3];
      Ends(s.curves[i], st, en);
      ExpectPoint(st, c.ends[i]);
      ExpectPoint(en, c.ends[i] + 3);
    }
  }
  PoolString s({Line(0, 0, 100, 0)});
  const TRCRV_trim_pt_t p{0, 0.5, {0, 0, 0}, 0.0}, q{0, 0.5 + 1e-12, {0, 0, 0}, 0.0};
  EXPECT_EQ(raised_code([&] { TRCRV_trim_between_points(&p, &q, 0, 0, &s.count, &s.curves, &s.reversed, 0.01, 0, 0); }),
            TRCRV_ERR_identical_trim_points);
  EXPECT_EQ(s.live(), 1);
}

// A square of four lines from (0,0) anticlockwise, cut on its first and
// third sides: open walks remove or keep the curves between the points; the
// closed-chain walk runs round through the last curve to the first.
TEST_F(TrimGeometry, TwoPointCutsOnStrings) {
  struct Case {
    const char* what;
    int closed_chain, keep;
    TRCRV_trim_pt_t a, b;
    double length;
    bool live[4];
  } cases[] = {
      {"open, the part between", 0, 0, {0, 0.5, {0, 0, 0}, 0.0}, {2, 0.5, {0, 0, 0}, 0.0}, 100, {true, true, true, false}},
      {"open, the outer parts", 0, 1, {0, 0.5, {0, 0, 0}, 0.0}, {2, 0.5, {0, 0, 0}, 0.0}, 100, {true, false, true, true}},
      {"open, points given backwards", 0, 0, {2, 0.5, {0, 0, 0}, 0.0}, {0, 0.5, {0, 0, 0}, 0.0}, 100, {true, true, true, false}},
      {"closed, the part between", 1, 0, {0, 0.5, {0, 0, 0}, 0.0}, {2, 0.5, {0, 0, 0}, 0.0}, 100, {true, true, true, false}},
      {"closed, round the seam", 1, 1, {0, 0.5, {0, 0, 0}, 0.0}, {2, 0.5, {0, 0, 0}, 0.0}, 100, {true, false, true, true}},
      {"closed, from the third side round to the first", 1, 0, {2, 0.5, {0, 0, 0}, 0.0}, {0, 0.5, {0, 0, 0}, 0.0}, 100, {true, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PoolString s({Line(0, 0, 50, 0), Line(50, 0, 50, 50), Line(50, 50, 0, 50), Line(0, 50, 0, 0)});
    TRCRV_trim_between_points(&c.a, &c.b, c.keep, 0, &s.count, &s.curves, &s.reversed, 0.01, c.closed_chain,
                              c.closed_chain);
    ASSERT_EQ(s.count, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.curves[i] != 0, c.live[i]) << i;
    EXPECT_NEAR(TRCRV_length(s.count, s.curves), c.length, 1e-7);
  }
}

// Closed curves: the outer parts of a full circle are the one arc from the
// second point round to the first; with the wrap flag the kept middle may
// run over the seam (a joined curve); a closed chain's points on one curve.
TEST_F(TrimGeometry, ClosedCurvesKeepOneArc) {
  const double centre[3] = {0, 0, 0};
  {
    SCOPED_TRACE("outer parts of a circle");
    PoolString s({arc_entity(part, centre, 10, 0, 2 * kPi)});
    const TRCRV_trim_pt_t p{0, 0.25, {0, 0, 0}, 0.0}, q{0, 0.5, {0, 0, 0}, 0.0};
    TRCRV_trim_between_points(&p, &q, 1, 1, &s.count, &s.curves, &s.reversed, 0.01, 0, 0);
    ASSERT_EQ(s.count, 1);
    EXPECT_NEAR(curve_length(s.curves[0]), 15 * kPi, 1e-7);
    double st[3], en[3];
    Ends(s.curves[0], st, en);
    const double west[3] = {-10, 0, 0}, north[3] = {0, 10, 0};
    ExpectPoint(st, west);
    ExpectPoint(en, north);
  }
  {
    SCOPED_TRACE("middle over the seam");
    PoolString s({arc_entity(part, centre, 10, 0, 2 * kPi)});
    const TRCRV_trim_pt_t p{0, 0.75, {0, 0, 0}, 0.0}, q{0, 0.25, {0, 0, 0}, 0.0};
    TRCRV_trim_between_points(&p, &q, 0, 1, &s.count, &s.curves, &s.reversed, 0.01, 1, 0);
    ASSERT_EQ(s.count, 1);
    EXPECT_NEAR(curve_length(s.curves[0]), 10 * kPi, 1e-4);
    double st[3], en[3], mid[3];
    Ends(s.curves[0], st, en);
    curve_at(s.curves[0], 0.5, mid);
    const double south[3] = {0, -10, 0}, north[3] = {0, 10, 0}, east[3] = {10, 0, 0};
    ExpectPoint(st, south, 1e-6);
    ExpectPoint(en, north, 1e-6);
    ExpectPoint(mid, east, 1e-3);
  }
  {
    SCOPED_TRACE("closed chain, both points on one side, outer parts");
    PoolString s({Line(0, 0, 50, 0), Line(50, 0, 50, 50), Line(50, 50, 0, 50), Line(0, 50, 0, 0)});
    const TRCRV_trim_pt_t p{1, 0.2, {0, 0, 0}, 0.0}, q{1, 0.6, {0, 0, 0}, 0.0};
    TRCRV_trim_between_points(&p, &q, 1, 0, &s.count, &s.curves, &s.reversed, 0.01, 1, 1);
    ASSERT_EQ(s.count, 5);
    EXPECT_EQ(s.live(), 5);
    EXPECT_NEAR(TRCRV_length(s.count, s.curves), 180, 1e-7);
    double st[3], en[3];
    Ends(s.curves[2], st, en);
    const double a[3] = {50, 30, 0}, b[3] = {50, 50, 0};
    ExpectPoint(st, a);
    ExpectPoint(en, b);
  }
  {
    SCOPED_TRACE("closed chain, both points on one side, the middle");
    PoolString s({Line(0, 0, 50, 0), Line(50, 0, 50, 50), Line(50, 50, 0, 50), Line(0, 50, 0, 0)});
    const TRCRV_trim_pt_t p{1, 0.2, {0, 0, 0}, 0.0}, q{1, 0.6, {0, 0, 0}, 0.0};
    TRCRV_trim_between_points(&p, &q, 0, 0, &s.count, &s.curves, &s.reversed, 0.01, 1, 1);
    EXPECT_EQ(s.count, 4);
    EXPECT_EQ(s.live(), 1);
    EXPECT_NEAR(TRCRV_length(s.count, s.curves), 20, 1e-7);
  }
}

// Trims to an arc length on a line of 100 followed by a quarter arc of
// radius 10 (string 100 + 5 pi): the kept length and the string's ends.
TEST_F(TrimGeometry, ArcLengthTrims) {
  const double whole = 100 + 5 * kPi;
  struct Case {
    const char* what;
    int mode, region, extension;
    const char* text;
    double length;
    double start[3];
  } cases[] = {
      {"total at the end", 0, 1, 0, "60", 60, {0, 0, 0}},
      {"total at the start", 0, 0, 0, "60", 60, {100 + 5 * kPi - 60, 0, 0}},
      {"increment off the end", 2, 1, 0, "-30", whole - 30, {0, 0, 0}},
      {"increment onto the start", 2, 0, 0, "25", whole + 25, {-25, 0, 0}},
      {"symmetric total", 0, 2, 0, "50", 50, {(whole - 50) / 2, 0, 0}},
      {"symmetric increment, linear", 2, 2, 1, "40", whole + 40, {-20, 0, 0}},
      {"total 0 at the start keeps all", 0, 0, 0, "0", whole, {0, 0, 0}},
      {"an expression", 0, 1, 0, "2*30", 60, {0, 0, 0}},
  };
  const double centre[3] = {100, 10, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tag_t curves[2] = {Line(0, 0, 100, 0), arc_entity(part, centre, 10, -kPi / 2, 0)};
    const int reversed[2] = {0, 0};
    EXPECT_EQ(raised_code([&] {
                TRCRV_trim_by_arc_length(c.mode, c.region, c.extension, c.text, 0.01, 2, curves, reversed);
              }),
              0);
    EXPECT_NEAR(TRCRV_length(2, curves), c.length, 1e-6);
    const int first = curves[0] ? 0 : 1;
    double st[3], en[3];
    Ends(curves[first], st, en);
    ExpectPoint(st, c.start, 1e-6);
    Keep(curves[0]);
    Keep(curves[1]);
  }
}

// Growing an arc past the reach of its circle towards the target plane: the
// arc grows by angle and is cut at the length; the growth stops short of a
// whole turn. Lines grow straight, a linear growth continues the tangent.
TEST_F(TrimGeometry, ArcLengthGrowth) {
  const double centre[3] = {0, 0, 0};
  struct Case {
    const char* what;
    int extension;
    double length;
    int type;
    double end[3];
  } cases[] = {
      {"natural, past the circle's reach", 0, 40, RM_type_arc, {10 * std::cos(4.0), 10 * std::sin(4.0), 0}},
      {"circular on an arc goes naturally", 2, 40, RM_type_arc, {10 * std::cos(4.0), 10 * std::sin(4.0), 0}},
      {"linear", 1, 40, RM_type_spline, {-(40 - 5 * kPi), 10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tag_t arc = arc_entity(part, centre, 10, 0, kPi / 2);  // (10,0) to (0,10)
    const int reversed = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", c.length);
    ASSERT_EQ(raised_code([&] { TRCRV_trim_by_arc_length(0, 1, c.extension, text, 0.01, 1, &arc, &reversed); }), 0);
    ASSERT_NE(arc, 0u);
    EXPECT_EQ(RM_ask_entity_type(arc), c.type);
    EXPECT_NEAR(curve_length(arc), c.length, 1e-5);
    double st[3], en[3];
    Ends(arc, st, en);
    const double east[3] = {10, 0, 0};
    ExpectPoint(st, east, 1e-6);
    ExpectPoint(en, c.end, 1e-5);
    Keep(arc);
  }
  // More than 0.99 of a turn cannot be reached by an arc.
  tag_t arc = arc_entity(part, centre, 10, 0, kPi / 2);
  const int reversed = 0;
  EXPECT_EQ(raised_code([&] { TRCRV_trim_by_arc_length(0, 1, 0, "70", 0.01, 1, &arc, &reversed); }),
            TRCRV_ERR_length_value);
  Keep(arc);
  // A whole circle alone is clamped to its length instead.
  tag_t circle = arc_entity(part, centre, 10, 0, 2 * kPi);
  EXPECT_EQ(raised_code([&] { TRCRV_trim_by_arc_length(0, 1, 0, "100", 0.01, 1, &circle, &reversed); }), 0);
  ASSERT_NE(circle, 0u);
  EXPECT_NEAR(curve_length(circle), 20 * kPi, 1e-7);
  Keep(circle);
}

// Refusals: a bad text, a length beyond the string, a growth with the
// extension none, a circular growth of a straight spline end.
TEST_F(TrimGeometry, ArcLengthRefusals) {
  struct Case {
    const char* what;
    int mode, region, extension;
    const char* text;
    bool spline;
    int code;
  } cases[] = {
      {"unreadable text", 0, 1, 0, "2*", false, TRCRV_ERR_length_value},
      {"no text", 0, 1, 0, nullptr, false, TRCRV_ERR_length_value},
      {"negative total", 0, 1, 0, "-5", false, TRCRV_ERR_length_value},
      {"shrinking past nothing", 2, 0, 0, "-150", false, TRCRV_ERR_length_value},
      {"growth with none", 0, 1, 3, "150", false, TRCRV_ERR_no_extension},
      {"circular on a straight spline end", 0, 1, 2, "150", true, TRCRV_ERR_circular_string},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tag_t curve = c.spline ? bezier_entity({{0, 0, 0}, {50, 0, 0}, {100, 0, 0}}) : Line(0, 0, 100, 0);
    const int reversed = 0;
    EXPECT_EQ(raised_code([&] {
                TRCRV_trim_by_arc_length(c.mode, c.region, c.extension, c.text, 0.01, 1, &curve, &reversed);
              }),
              c.code);
    ASSERT_NE(curve, 0u);
    EXPECT_NEAR(curve_length(curve), 100, 1e-7);
    Keep(curve);
  }
}

// A spline grows along itself and is cut at the length; in an inch part the
// lengths are inches.
TEST_F(TrimGeometry, SplinesAndInchParts) {
  tag_t spline = bezier_entity({{0, 0, 0}, {30, 20, 0}, {60, 0, 0}});
  const int reversed = 0;
  const double before = curve_length(spline);
  ASSERT_EQ(raised_code([&] { TRCRV_trim_by_arc_length(2, 1, 0, "15", 0.01, 1, &spline, &reversed); }), 0);
  EXPECT_NEAR(curve_length(spline), before + 15, 1e-5);
  Keep(spline);

  tag_t inch = 0;
  ASSERT_EQ(PART_create("trim_inch", PART_units_inches, &inch), 0);
  ASSERT_EQ(CONTEXT_set_work_part(inch), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(inch)), 0);
  {
    const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
    tag_t line = line_entity(inch, a, b);
    ASSERT_EQ(raised_code([&] { TRCRV_trim_by_arc_length(2, 1, 0, "2.5", 0.0001, 1, &line, &reversed); }), 0);
    double st[3], en[3];
    Ends(line, st, en);
    const double e[3] = {12.5, 0, 0};
    ExpectPoint(en, e);
    const double P[3] = {0, 0, 0}, D[3] = {1, 0, 0};
    // 450 kernel metres in inches.
    EXPECT_NEAR(TRCRV_extension_line_length(P, D, P, D), 450 / 0.0254, 1e-6);
    UPDATE_log_entity_to_delete(line);
    UPDATE_do_delete_no_update();
  }
  ASSERT_EQ(CONTEXT_set_work_part(part), 0);
  ASSERT_EQ(pxsfac_set_part_units(PART_ask_units(part)), 0);
}

// Each kernel call of a spline's arc-length trim fails in turn: the failure
// comes back as its code and the roll-back leaves nothing behind.
TEST_F(TrimGeometry, KernelFailuresInArcLengthTrims) {
  for (int extension : {0, 1, 2}) {
    SCOPED_TRACE(extension);
    tag_t spline = bezier_entity({{0, 0, 0}, {30, 20, 0}, {60, 0, 0}});
    const double before = curve_length(spline);
    tag_t curve = spline;
    const int failed = fixtures::fail_each_kernel_call([&] {
      curve = spline;
      const int reversed = 0;
      return Vorn::Error::firewall(
          __FILE__, __LINE__,
          [&] {
            TRCRV_trim_by_arc_length(2, 1, extension, "15", 0.01, 1, &curve, &reversed);
            return 0;
          },
          {Vorn::Error::passes_severe, Vorn::Error::reports_none});
    });
    EXPECT_GT(failed, 0);
    EXPECT_EQ(curve, spline);
    EXPECT_NEAR(curve_length(curve), before + 15, 1e-5);
    Keep(spline);
  }
}

// Each kernel call of the cuts of a spline fails in turn: the failure
// comes back as its code (the curve not quietly dropped) and the roll-back
// leaves nothing behind.
TEST_F(TrimGeometry, KernelFailuresInCuts) {
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    // Closed for the cut over the seam.
    const tag_t spline = Keep(bezier_entity({{0, 0, 0}, {60, 60, 0}, {60, -60, 0}, {0, 0, 0}}));
    const double before = curve_length(spline);
    tag_t kept = 0;
    const int failed = fixtures::fail_each_kernel_call([&] {
      return Vorn::Error::firewall(
          __FILE__, __LINE__,
          [&] {
            PoolString s({spline});
            const TRCRV_trim_pt_t p{0, 0.25, {0, 0, 0}, 0.0}, q{0, 0.75, {0, 0, 0}, 0.0};
            if (kind == 0) TRCRV_trim_to_one_point(&p, 1, s.count, s.curves, s.reversed);
            if (kind == 1) TRCRV_trim_between_points(&p, &q, 0, 0, &s.count, &s.curves, &s.reversed, 0.01, 0, 0);
            if (kind == 2) TRCRV_trim_between_points(&q, &p, 0, 1, &s.count, &s.curves, &s.reversed, 0.01, 1, 0);
            kept = s.curves[0];
            s.curves[0] = 0;  // the test keeps the curve
            return 0;
          },
          {Vorn::Error::passes_severe, Vorn::Error::reports_none});
    });
    EXPECT_GT(failed, 0);
    EXPECT_EQ(kept, spline);
    EXPECT_LT(curve_length(spline), before - 1);
  }
}

// Chaining into outlines: tangent neighbours join in either direction and
// order, a right angle joins with angle 0, a curve doubling back or far
// away opens a group of its own; no curves give no groups.
TEST_F(TrimGeometry, CurvesSortIntoOutlines) {
  const tag_t a = Line(0, 0, 10, 0), b = Line(20, 0, 10, 0), c = Line(-10, 0, 0, 0), far = Line(0, 50, 10, 50);
  const tag_t corner = Line(20, 0, 20, 10), back = Line(20, 10, 20, 5);
  for (tag_t t : {a, b, c, far, corner, back}) Keep(t);
  const tag_t input[6] = {a, far, b, back, c, corner};
  int n = -1;
  int* sizes = nullptr;
  tag_t** groups = nullptr;
  TRCRV__sort_curves(0.01, 0.0, 6, input, &n, &sizes, &groups);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(sizes[0], 4);
  const tag_t chain[4] = {c, a, b, corner};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(groups[0][k], chain[k]) << k;
  EXPECT_EQ(sizes[1], 1);
  EXPECT_EQ(groups[1][0], far);
  EXPECT_EQ(sizes[2], 1);
  EXPECT_EQ(groups[2][0], back);
  for (int g = 0; g < n; ++g) SM_free(groups[g]);
  SM_free(groups);
  SM_free(sizes);
  TRCRV__sort_curves(0.01, 0.0, 0, input, &n, &sizes, &groups);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(sizes, nullptr);
  EXPECT_EQ(groups, nullptr);
}

// The side of one or two bounds a picked point lies on along a line.
TEST_F(TrimGeometry, RegionsOfPickedPoints) {
  const tag_t curve = Line(0, 0, 100, 0), across = Line(40, -5, 40, 5), short_of = Line(40, 5, 40, 10);
  const tag_t second = Line(70, -5, 70, 5);
  for (tag_t t : {curve, across, short_of, second}) Keep(t);
  struct Case {
    const char* what;
    tag_t bound1, bound2;  // bound2 0: one bound
    double x;
    int region;
  } cases[] = {
      {"beyond the bound", across, 0, 60, 1},
      {"before the bound", across, 0, 20, 0},
      {"bound not met, upper half", short_of, 0, 60, 1},
      {"bound not met, lower half", short_of, 0, 30, 0},
      {"no bound", 0, 0, 30, -1},
      {"between two", across, second, 50, 1},
      {"outside two", across, second, 80, 0},
      {"one bound twice", across, across, 50, -1},
      {"second not met", across, short_of, 50, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double point[3] = {c.x, 1, 0};
    const int region = c.bound2 ? TRCRV_region_to_trim_curve_double_boundary(curve, c.bound1, c.bound2, 0.01, point)
                                : TRCRV_region_to_trim_curve_single_boundary(curve, c.bound1, 0.01, point);
    EXPECT_EQ(region, c.region);
  }
}

TEST_F(TrimGeometry, ClosedStrings) {
  const double centre[3] = {0, 0, 0};
  const tag_t circle = Keep(arc_entity(part, centre, 10, 0, 2 * kPi));
  const tag_t half = Keep(arc_entity(part, centre, 10, 0, kPi));
  const tag_t square[4] = {Line(0, 0, 50, 0), Line(50, 0, 50, 50), Line(0, 50, 50, 50), Line(0, 50, 0, 0)};
  for (tag_t t : square) Keep(t);
  EXPECT_TRUE(TRCRV_is_curve_closed(&circle, 1, 0.01));
  EXPECT_FALSE(TRCRV_is_curve_closed(&half, 1, 0.01));
  EXPECT_TRUE(TRCRV_is_curve_closed(square, 4, 0.01));
  EXPECT_FALSE(TRCRV_is_curve_closed(square, 3, 0.01));
  EXPECT_FALSE(TRCRV_is_curve_closed(square, 0, 0.01));
  EXPECT_FALSE(TRCRV_section_contains_point(nullptr, nullptr));
  int count = -1;
  tag_t* curves = nullptr;
  TRCRV_ask_curves_of_section(0, &count, &curves);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(curves, nullptr);
  count = -1;
  TRCRV_ask_parent_curves_of_section(square[0], &count, &curves);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(curves, nullptr);
  EXPECT_FALSE(TRCRV_section_contains_spline(nullptr));
}

// Display data onto another curve: font, width, a colour other than 0,
// layer, a spline's analysis record, and the blanked state only when asked.
TEST_F(TrimGeometry, DisplayDataOfCopies) {
  const tag_t spline = Keep(bezier_entity({{0, 0, 0}, {30, 20, 0}, {60, 0, 0}}));
  ASSERT_EQ(ES_change_color_font_width(spline, 6, 2, 3), 0);
  ASSERT_EQ(ES_set_layer(spline, 42), 0);
  ES_write_blank_status(spline, true);
  const CRVANL_CA_record_t record{CRVANL_show_comb, 25, 2.5, 0.0, 1.0};
  ASSERT_EQ(CRVANL_write_CARecord(spline, &record), 0);
  for (int blank : {0, 1}) {
    SCOPED_TRACE(blank);
    const tag_t target = Keep(bezier_entity({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
    TRCRV_curve_copy_attributes_data(spline, target, blank);
    int color = 0, font = 0, width = 0, layer = 0;
    ASSERT_EQ(ES_ask_display_atts(target, &color, &font, &width), 0);
    EXPECT_EQ(color, 6);
    EXPECT_EQ(font, 2);
    EXPECT_EQ(width, 3);
    ASSERT_EQ(ES_ask_entity_layer(target, &layer), 0);
    EXPECT_EQ(layer, 42);
    EXPECT_EQ(ES_is_blanked(target) != 0, blank != 0);
    CRVANL_CA_record_t read{};
    logical found = false;
    ASSERT_EQ(CRVANL_read_CARecord(target, &read, &found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(read.comb_density, 25);
  }
  // A copy carries them all.
  const tag_t copy = Keep(TRCRV_curve_copy(spline));
  ASSERT_NE(copy, 0u);
  EXPECT_TRUE(ES_is_blanked(copy));
  EXPECT_NEAR(curve_length(copy), curve_length(spline), 1e-9);
  // A curve that is no section output copies as itself.
  EXPECT_EQ(TRCRV_ask_parent_of_output_curve(spline), 0u);
  const tag_t own = Keep(TRCRV_curve_copy_1(spline));
  ASSERT_NE(own, 0u);
  EXPECT_TRUE(ES_is_blanked(own));
  EXPECT_EQ(TRCRV_curve_copy_1(0), 0u);
}

// The curves of a section of two lines, and no point among its inputs.
TEST_F(TrimGeometry, SectionQueries) {
  const tag_t a = Line(0, 0, 10, 0), b = Line(10, 0, 10, 10);
  Vorn::SC_section* section = Vorn::SC_sectionFactory::object(part, 0.01, 0.0095, 0.5);
  ASSERT_EQ(SC_section_add_input(section, a), 0);
  ASSERT_EQ(SC_section_add_input(section, b), 0);
  int count = 0;
  tag_t* curves = nullptr;
  TRCRV_ask_curves_of_section(section->GetTag(), &count, &curves);
  ASSERT_EQ(count, 2);
  EXPECT_TRUE((curves[0] == a && curves[1] == b) || (curves[0] == b && curves[1] == a));
  SM_free(curves);
  tag_t point = 7;
  EXPECT_FALSE(TRCRV_section_contains_point(section, &point));
  EXPECT_EQ(point, 0u);
  EXPECT_FALSE(TRCRV_section_contains_spline(section));
  Keep(a);
  Keep(b);
  Keep(section->GetTag());
}

}  // namespace trim_geometry_tests
