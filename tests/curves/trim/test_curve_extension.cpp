// Extension of end curves towards bounding objects (natural, linear,
// circular), of bounding strings towards the string to trim, and the length
// of the temporary continuation, against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curve_entity_fixtures.h"
#include "curves/trim/trim_curves.h"
#include "datum_fixtures.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/error_kit.h"
#include "kernel_faults.h"
#include "trim_strings_fixture.h"
#include "numerics/scale.h"
#include "reckon/curve.h"

namespace curve_extension_tests {

using fixtures::arc_entity;
using fixtures::bezier_entity;
using fixtures::curve_at;
using fixtures::curve_length;
using fixtures::line_entity;

using trim_fixtures::ExpectPoint;
using trim_fixtures::kPi;

class CurveExtension : public trim_fixtures::TrimStrings {
 protected:
  tag_t Line(double x0, double y0, double x1, double y1) { return Keep(MakeLine(x0, y0, x1, y1)); }
};

// Each method on lines, arcs and splines towards a bounding point (a plane
// across the extension): the end reached and the kind of curve left.
TEST_F(CurveExtension, EndCurvesByEachMethod) {
  const double origin[3] = {0, 0, 0};
  struct Case {
    const char* what;
    int shape;  // 0 line (0,0)-(10,0); 1 quarter arc r 10 (10,0)-(0,10); 2 curved spline
    int method, end;
    double bound[2];
    int result, type;
    double reached[3];  // the curve's point at that end afterwards
  } cases[] = {
      {"line, natural", 0, TRCRV_EXT_natural, TRCRV_END_end, {25, 3}, 1, RM_type_line, {25, 0, 0}},
      {"line, linear stays a line", 0, TRCRV_EXT_linear, TRCRV_END_end, {25, 3}, 1, RM_type_line, {25, 0, 0}},
      {"line, circular goes naturally", 0, TRCRV_EXT_circular, TRCRV_END_start, {-5, 1}, 1, RM_type_line, {-5, 0, 0}},
      {"line, none goes naturally", 0, TRCRV_EXT_none, TRCRV_END_end, {12, 0}, 1, RM_type_line, {12, 0, 0}},
      {"arc, natural to a plane it meets", 1, TRCRV_EXT_natural, TRCRV_END_end, {-5, 0}, 1, RM_type_arc,
       {-5, 5 * std::sqrt(3.0), 0}},
      {"arc, natural past its reach", 1, TRCRV_EXT_natural, TRCRV_END_end, {-20, 10}, 1, RM_type_arc,
       {10 * std::cos(kPi / 2 + 2), 10 * std::sin(kPi / 2 + 2), 0}},
      {"arc, linear joins a line", 1, TRCRV_EXT_linear, TRCRV_END_end, {-20, 10}, 1, RM_type_spline, {-20, 10, 0}},
      {"arc, linear at the start", 1, TRCRV_EXT_linear, TRCRV_END_start, {10, -7}, 1, RM_type_spline, {10, -7, 0}},
      {"plane behind the end", 0, TRCRV_EXT_natural, TRCRV_END_end, {-3, 0}, 0, RM_type_line, {10, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t curve = c.shape == 0 ? Line(0, 0, 10, 0) : Keep(arc_entity(part, origin, 10, 0, kPi / 2));
    EXPECT_EQ(TRCRV_extend_end_curve(curve, c.method, c.end, nullptr, 0.01, Point(c.bound[0], c.bound[1]), nullptr),
              c.result);
    EXPECT_EQ(RM_ask_entity_type(curve), c.type);
    double p[3];
    curve_at(curve, c.end == TRCRV_END_end ? 1.0 : 0.0, p);
    ExpectPoint(p, c.reached, 1e-6);
  }
}

// The circular method: the osculating arc of a curved spline end, 0.99 of a
// turn long and leaving along the tangent; a straight end answers -1.
TEST_F(CurveExtension, CircularGrowth) {
  // A parabola y = x^2 / 20 over x in [0, 20]: at (20, 20) the curvature is
  // 2/20 / (1 + 4)^1.5.
  const tag_t spline = Keep(bezier_entity({{0, 0, 0}, {10, 0, 0}, {20, 20, 0}}));
  const double before = curve_length(spline);
  EXPECT_EQ(TRCRV_extend_end_curve(spline, TRCRV_EXT_circular, TRCRV_END_end, nullptr, 0.01, Point(100, 100), nullptr),
            1);
  EXPECT_EQ(RM_ask_entity_type(spline), RM_type_spline);
  const double r = std::pow(5.0, 1.5) / 0.1;
  EXPECT_NEAR(curve_length(spline), before + 0.99 * 2 * kPi * r, 1e-3 * r);
  double start[3];
  curve_at(spline, 0.0, start);
  const double origin[3] = {0, 0, 0};
  ExpectPoint(start, origin, 1e-6);

  const tag_t straight = Keep(bezier_entity({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}));
  EXPECT_EQ(
      TRCRV_extend_end_curve(straight, TRCRV_EXT_circular, TRCRV_END_end, nullptr, 0.01, Point(30, 0), nullptr), -1);
  EXPECT_NEAR(curve_length(straight), 10, 1e-9);
  // Nothing without a curve or a bound.
  EXPECT_EQ(TRCRV_extend_end_curve(0, TRCRV_EXT_natural, TRCRV_END_end, nullptr, 0.01, Point(30, 0), nullptr), 0);
  EXPECT_EQ(TRCRV_extend_end_curve(straight, TRCRV_EXT_natural, TRCRV_END_end, nullptr, 0.01, 0, nullptr), 0);
}

// A box region (a curve bound) widened by the extra box: the line runs on
// to where it leaves the union.
TEST_F(CurveExtension, ExtraBoxWidensTheRegion) {
  const double centre[3] = {30, 0, 0};
  const tag_t bound = Keep(arc_entity(part, centre, 5, 0, kPi));  // box x 25..35, y 0..5
  const tag_t line = Line(0, 1, 10, 1);
  const double extra[6] = {20, -10, -1, 50, 10, 1};
  EXPECT_EQ(TRCRV_extend_end_curve(line, TRCRV_EXT_natural, TRCRV_END_end, nullptr, 0.01, bound, extra), 1);
  double end[3];
  curve_at(line, 1.0, end);
  const double expected[3] = {50, 1, 0};
  ExpectPoint(end, expected, 1e-6);
}

// The continuation's length: 1.2 times the distance to the nearest point,
// 450 kernel units at most and for parallel directions.
TEST_F(CurveExtension, ContinuationLength) {
  const double longest = 450 * pxsfac[1];
  struct Case {
    const char* what;
    double P[3], D[3], Q[3], V[3];
    double length;
  } cases[] = {
      {"crossing", {0, 0, 0}, {1, 0, 0}, {10, 5, 0}, {0, 1, 0}, 12},
      {"skew", {0, 0, 0}, {1, 0, 0}, {20, 5, 3}, {0, 0, 1}, 24},
      {"parallel", {0, 0, 0}, {1, 0, 0}, {10, 5, 0}, {-1, 0, 0}, longest},
      {"far", {0, 0, 0}, {1, 0, 0}, {1e6, 5, 0}, {0, 1, 0}, longest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(TRCRV_extension_line_length(c.P, c.D, c.Q, c.V), c.length, 1e-9);
  }
}

// A bounding line grows towards the string to trim continued straight on;
// a periodic bound is left alone at index 0; a joined bound of two curves
// becomes one curve.
TEST_F(CurveExtension, BoundStrings) {
  const tag_t string[1] = {Line(0, 0, 10, 0)};
  const int reversed[1] = {0};
  {
    SCOPED_TRACE("one bound line");
    const tag_t bound[1] = {Line(50, -20, 50, -5)};
    const tag_t result = Line(0, 0, 1, 1);
    int index = 7;
    TRCRV_extend_bound_string(1, bound, TRCRV_EXT_natural, 2, 0, 1, string, reversed, 2, nullptr, 0.01, result,
                              &index);
    EXPECT_EQ(index, 0);
    double a[3], b[3];
    curve_at(result, 0.0, a);
    curve_at(result, 1.0, b);
    const double start[3] = {50, -20, 0}, end[3] = {50, 0, 0};
    ExpectPoint(a, start, 1e-6);
    ExpectPoint(b, end, 1e-6);
    double untouched[3];
    curve_at(bound[0], 1.0, untouched);
    const double old_end[3] = {50, -5, 0};
    ExpectPoint(untouched, old_end);
  }
  {
    SCOPED_TRACE("joined bound of two");
    const tag_t bound[2] = {Line(40, -20, 50, -20), Line(50, -20, 50, -5)};
    const tag_t result = Line(0, 0, 1, 1);
    int index = 7;
    TRCRV_extend_bound_string(2, bound, TRCRV_EXT_natural, 2, 1, 1, string, reversed, 2, nullptr, 0.01, result,
                              &index);
    EXPECT_EQ(index, 1);
    EXPECT_NEAR(curve_length(result), 30, 1e-5);
  }
  {
    SCOPED_TRACE("periodic bound");
    const double centre[3] = {50, 0, 0};
    const tag_t bound[1] = {Keep(arc_entity(part, centre, 5, 0, 2 * kPi))};
    const tag_t result = Line(0, 0, 1, 1);
    int index = 7;
    TRCRV_extend_bound_string(1, bound, TRCRV_EXT_natural, 2, 0, 1, string, reversed, 2, nullptr, 0.01, result,
                              &index);
    EXPECT_EQ(index, 0);
    EXPECT_NEAR(curve_length(result), std::sqrt(2.0), 1e-9);
  }
  {
    SCOPED_TRACE("circular on a straight bound spline");
    const tag_t bound[1] = {Keep(bezier_entity({{50, -20, 0}, {50, -10, 0}, {50, -5, 0}}))};
    const tag_t result = Line(0, 0, 1, 1);
    int index = 7;
    TRCRV_extend_bound_string(1, bound, TRCRV_EXT_circular, 2, 0, 1, string, reversed, 2, nullptr, 0.01, result,
                              &index);
    EXPECT_EQ(index, -2);
  }
}

// Each kernel call of a spline's extensions fails in turn: a code back and
// nothing left after the roll-back.
TEST_F(CurveExtension, KernelFailuresInExtensions) {
  const tag_t bound = Point(60, 60);
  for (int method : {TRCRV_EXT_natural, TRCRV_EXT_linear, TRCRV_EXT_circular}) {
    SCOPED_TRACE(method);
    const tag_t spline = Keep(bezier_entity({{0, 0, 0}, {10, 0, 0}, {20, 20, 0}}));
    const double before = curve_length(spline);
    const int failed = fixtures::fail_each_kernel_call([&] {
      int result = 0;
      const int code = Vorn::Error::firewall(
          __FILE__, __LINE__,
          [&] {
            result = TRCRV_extend_end_curve(spline, method, TRCRV_END_end, nullptr, 0.01, bound, nullptr);
            return 0;
          },
          {Vorn::Error::passes_severe, Vorn::Error::reports_none});
      return code != 0 ? code : (result == 1 ? 0 : 1);
    });
    EXPECT_GT(failed, 0);
    EXPECT_GT(curve_length(spline), before + 1);
  }
  // A curved bounding spline grown towards a line, joined with its neighbour.
  const tag_t string[1] = {Line(0, 0, 10, 0)};
  const int reversed[1] = {0};
  const tag_t chain[2] = {Line(40, -30, 50, -30), Keep(bezier_entity({{50, -30, 0}, {60, -30, 0}, {60, -20, 0}}))};
  const tag_t result = Line(0, 0, 1, 1);
  int index = 7;
  const int failed = fixtures::fail_each_kernel_call([&] {
    const int code = Vorn::Error::firewall(
        __FILE__, __LINE__,
        [&] {
          TRCRV_extend_bound_string(2, chain, TRCRV_EXT_natural, 2, 1, 1, string, reversed, 2, nullptr, 0.01, result,
                                    &index);
          return 0;
        },
        {Vorn::Error::passes_severe, Vorn::Error::reports_none});
    return code != 0 ? code : (index == 1 ? 0 : 1);
  });
  EXPECT_GT(failed, 0);
  double end[3];
  curve_at(result, 1.0, end);
  EXPECT_NEAR(end[1], 0.0, 1e-5);
}

}  // namespace curve_extension_tests
