// Curve extensions through boxes and to planes, the least distance between
// entities and the middle of a curve, against closed forms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "curve_entity_fixtures.h"
#include "datum_fixtures.h"
#include "docutil/crv_length.h"
#include "document/es.h"
#include "document/es_curves.h"
#include "document/update.h"
#include "kernel_faults.h"
#include "kernel_fixtures.h"
#include "ledger/ki.h"
#include "numerics/scale.h"
#include "teardown_check.h"
#include "vector_checks.h"
#include "vxengine/vx.h"
#include "vxengine/vx_curve_length.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace {

using fixtures::arc_entity;
using fixtures::bezier_entity;
using fixtures::curve_at;
using fixtures::curve_length;
using fixtures::line_entity;

constexpr double kPi = 3.141592653589793;

class CurveLengthServices : public fixtures::MillimetrePart {};

// Lines go straight on to a plane or out of a box, at either end; a plane
// behind or along the line, or a box off its way, extends nothing.
TEST_F(CurveLengthServices, LinesExtendInClosedForm) {
  struct Case {
    const char* what;
    int mode;
    double region[6];
    int extended;
    double start[3], end[3];
  } cases[] = {
      {"end to the plane x = 150", CRV_EXTEND_end_plane, {150, 7, 0, 1, 0, 0}, 1, {0, 0, 0}, {150, 0, 0}},
      {"start to the plane x = -20", CRV_EXTEND_start_plane, {-20, 0, 3, -2, 0, 0}, 1, {-20, 0, 0}, {100, 0, 0}},
      {"end to a slanted plane", CRV_EXTEND_end_plane, {120, 0, 0, 1, 1, 0}, 1, {0, 0, 0}, {120, 0, 0}},
      {"a plane behind the end", CRV_EXTEND_end_plane, {50, 0, 0, 1, 0, 0}, 0, {0, 0, 0}, {100, 0, 0}},
      {"a plane along the line", CRV_EXTEND_end_plane, {0, 5, 0, 0, 1, 0}, 0, {0, 0, 0}, {100, 0, 0}},
      {"out of the box ahead", CRV_EXTEND_end_box, {110, -5, -5, 130, 5, 5}, 1, {0, 0, 0}, {130, 0, 0}},
      {"out of the box the end is in", CRV_EXTEND_end_box, {90, -5, -5, 125, 5, 5}, 1, {0, 0, 0}, {125, 0, 0}},
      {"a box off the way", CRV_EXTEND_end_box, {110, 10, -5, 130, 20, 5}, 0, {0, 0, 0}, {100, 0, 0}},
      {"both ends out of a box", CRV_EXTEND_both_ends_box, {-30, -5, -5, 140, 5, 5}, 1, {-30, 0, 0}, {140, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0};
    const tag_t line = line_entity(part, a, b);
    EXPECT_EQ(CRV_extend_through_box(line, c.mode, nullptr, c.region), c.extended);
    double ends[6];
    ASSERT_EQ(ES_ask_coordinates_of_line(line, ends), 0);
    EXPECT_VEC_NEAR(ends, c.start, 1e-9);
    EXPECT_VEC_NEAR(ends + 3, c.end, 1e-9);
  }
}

// Seen along a vector, a box off the line's way in that direction still
// stops it.
TEST_F(CurveLengthServices, ABoxSeenAlongAVectorStopsALinePassingAboveIt) {
  const double a[3] = {0, 0, 0}, b[3] = {100, 0, 0};
  const tag_t line = line_entity(part, a, b);
  const double box[6] = {110, -5, -40, 130, 5, -20}, up[3] = {0, 0, 1};
  EXPECT_EQ(CRV_extend_through_box(line, CRV_EXTEND_end_box, nullptr, box), 0);
  EXPECT_EQ(CRV_extend_through_box(line, CRV_EXTEND_end_box, up, box), 1);
  double ends[6];
  ASSERT_EQ(ES_ask_coordinates_of_line(line, ends), 0);
  EXPECT_VEC_NEAR(ends + 3, (std::array<double, 3>{130, 0, 0}), 1e-9);
}

// Arcs go round their circle to where it meets the plane, or close when it
// never does; the tag stays.
TEST_F(CurveLengthServices, ArcsExtendRoundTheirCircle) {
  const double centre[3] = {0, 0, 0};
  struct Case {
    const char* what;
    int mode;
    double region[6];
    double a0, a1;
  } cases[] = {
      // From (0, 10) on, the circle meets x = -5 at 120 degrees.
      {"end to x = -5", CRV_EXTEND_end_plane, {-5, 0, 0, 1, 0, 0}, 0, 2 * kPi / 3},
      // Back from (10, 0), the circle meets y = -5 at -30 degrees.
      {"start to y = -5", CRV_EXTEND_start_plane, {0, -5, 0, 0, 1, 0}, -kPi / 6, kPi / 2},
      {"never reaches x = -20: the whole circle", CRV_EXTEND_end_plane, {-20, 0, 0, 1, 0, 0}, 0, 2 * kPi},
      // Out of the box x in [-5, 12]: through x = -5 at 120 degrees.
      {"out of a box", CRV_EXTEND_end_box, {-5, -12, -1, 12, 12, 1}, 0, 2 * kPi / 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const tag_t arc = arc_entity(part, centre, 10, 0, kPi / 2);
    EXPECT_EQ(CRV_extend_through_box(arc, c.mode, nullptr, c.region), 1);
    double values[6];
    ASSERT_EQ(ES_ask_data_of_arc(arc, values), 0);
    EXPECT_NEAR(values[0], c.a0, 1e-9);
    EXPECT_NEAR(values[1], c.a1, 1e-9);
    EXPECT_NEAR(values[5], 10, 1e-12);
  }
}

// A spline reaches the plane at its extended end, with its tangent kept,
// its old piece unchanged and its tag kept.
TEST_F(CurveLengthServices, SplinesExtendThroughTheKernel) {
  const tag_t spline = bezier_entity({{0, 0, 0}, {30, 20, 0}, {60, 20, 0}, {90, 0, 0}});
  double end[3], tangent[3], mid[3];
  curve_at(spline, 1.0, end, tangent);
  curve_at(spline, 0.5, mid);
  const double length = curve_length(spline);
  const double plane[6] = {120, 0, 0, 1, 0, 0};
  ASSERT_EQ(CRV_extend_through_box(spline, CRV_EXTEND_end_plane, nullptr, plane), 1);
  EXPECT_EQ(RM_ask_entity_type(spline), RM_type_spline);
  double reached[3], along[3];
  curve_at(spline, 1.0, reached, along);
  EXPECT_NEAR(reached[0], 120, 1e-6);
  // The unit tangent at the joint is the old end's.
  const Vorn::CurveRecord c(evcrvu(spline));
  double t = 0, foot[3];
  ASSERT_EQ(EVC_ask_closest_point(c.get(), end, 1, &t, foot), 0);
  EXPECT_VEC_NEAR(foot, end, 1e-6);
  double d[6];
  evcrve(c.get(), 1, t, d);
  const double n1 = std::sqrt(d[3] * d[3] + d[4] * d[4] + d[5] * d[5]);
  const double n0 = std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1] + tangent[2] * tangent[2]);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(d[3 + k] / n1, tangent[k] / n0, 1e-6);
  ASSERT_EQ(EVC_ask_closest_point(c.get(), mid, 1, &t, foot), 0);
  EXPECT_VEC_NEAR(foot, mid, 1e-6);
  EXPECT_GT(curve_length(spline), length + 29.0);
  // Out of a box at the start: cut where it leaves the box.
  const double box[6] = {-40, -30, -1, 5, 30, 1};
  ASSERT_EQ(CRV_extend_through_box(spline, CRV_EXTEND_start_box, nullptr, box), 1);
  double start[3];
  curve_at(spline, 0.0, start);
  EXPECT_NEAR(std::fmin(std::fabs(start[0] + 40), std::fmin(std::fabs(start[1] + 30), std::fabs(start[1] - 30))), 0,
              1e-6);
  UPDATE_log_entity_to_delete(spline);
  UPDATE_do_update();
}

// With every kernel call failing in turn, a spline's extension either is
// made whole or leaves the curve as it was, with nothing left behind.
TEST_F(CurveLengthServices, AFailedKernelCallLeavesTheSplineAsItWas) {
  const double plane[6] = {120, 0, 0, 1, 0, 0};
  auto make = [] { return bezier_entity({{0, 0, 0}, {30, 20, 0}, {60, 20, 0}, {90, 0, 0}}); };
  auto drop = [](tag_t curve) {
    UPDATE_log_entity_to_delete(curve);
    UPDATE_do_update();
  };
  tag_t spline = make();
  const double length = curve_length(spline);
  const long calls =
      fixtures::count_kernel_calls([&] { CRV_extend_through_box(spline, CRV_EXTEND_end_plane, nullptr, plane); });
  drop(spline);
  ASSERT_GT(calls, 2);
  int before = 0;
  fixtures::fail_every_kernel_call(
      calls, fixtures::kInjectedKernelFailure,
      [&](long) {
        spline = make();
        before = fixtures::holdings().kernel_entities;
      },
      [&] {
        const int extended = CRV_extend_through_box(spline, CRV_EXTEND_end_plane, nullptr, plane);
        if (!extended) {
          EXPECT_NEAR(curve_length(spline), length, 1e-9);
        } else {
          double reached[3];
          curve_at(spline, 1.0, reached);
          EXPECT_NEAR(reached[0], 120, 1e-6);
        }
      },
      [&](long) {
        EXPECT_EQ(fixtures::holdings().kernel_entities, before);
        drop(spline);
      });
}

TEST_F(CurveLengthServices, MinimumDistancesBetweenCurvesAndPoints) {
  const double a0[3] = {0, 0, 0}, a1[3] = {100, 0, 0};
  const double b0[3] = {50, -10, 20}, b1[3] = {50, 10, 20};
  const double c0[3] = {120, 5, 0}, c1[3] = {200, 5, 0};
  const tag_t a = line_entity(part, a0, a1), b = line_entity(part, b0, b1), c = line_entity(part, c0, c1);
  double d = 0, p[3], q[3];
  // Skew lines: 20 apart at (50, 0, 0) and (50, 0, 20).
  ASSERT_EQ(MEASUREMENT_UTIL_get_minimum_distance(a, b, &d, p, q), 0);
  EXPECT_NEAR(d, 20, 1e-7);
  EXPECT_VEC_NEAR(p, (std::array<double, 3>{50, 0, 0}), 1e-6);
  EXPECT_VEC_NEAR(q, (std::array<double, 3>{50, 0, 20}), 1e-6);
  // Collinear-parallel pieces: end to end.
  ASSERT_EQ(MEASUREMENT_UTIL_get_minimum_distance(a, c, &d, p, q), 0);
  EXPECT_NEAR(d, std::hypot(20, 5), 1e-7);
  EXPECT_VEC_NEAR(p, (std::array<double, 3>{100, 0, 0}), 1e-6);
  // An arc and a point at its centre: the radius.
  const double centre[3] = {10, 10, 0};
  const tag_t arc = arc_entity(part, centre, 7, 0, kPi);
  tag_t point = 0;
  ASSERT_EQ(ES_create_point(centre, &point), 0);
  ASSERT_EQ(MEASUREMENT_UTIL_get_minimum_distance(arc, point, &d, p, q), 0);
  EXPECT_NEAR(d, 7, 1e-7);
  EXPECT_VEC_NEAR(q, (std::array<double, 3>{10, 10, 0}), 1e-9);
  // A block's top face and a line above it.
  fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  tag_t face = 0;
  ASSERT_EQ(ES_create_solid_entity(part, block.face("top"), 2, &face), 0);
  const double l0[3] = {-10, 30, 55}, l1[3] = {10, 30, 50};
  ASSERT_EQ(MEASUREMENT_UTIL_get_minimum_distance(face, line_entity(part, l0, l1), &d, p, q), 0);
  EXPECT_NEAR(d, 10, 1e-6);
  EXPECT_VEC_NEAR(q, (std::array<double, 3>{10, 30, 50}), 1e-6);
  EXPECT_EQ(MEASUREMENT_UTIL_get_minimum_distance(part, a, &d, p, q), 1);
}

TEST_F(CurveLengthServices, MidpointsHalveTheArcLength) {
  const double a[3] = {0, 0, 0}, b[3] = {100, 40, 0}, centre[3] = {0, 0, 0};
  double p[3];
  ASSERT_EQ(CRV_get_midpoint_of_curve(line_entity(part, a, b), p), 0);
  EXPECT_VEC_NEAR(p, (std::array<double, 3>{50, 20, 0}), 1e-9);
  ASSERT_EQ(CRV_get_midpoint_of_curve(arc_entity(part, centre, 10, 0, kPi), p), 0);
  EXPECT_VEC_NEAR(p, (std::array<double, 3>{0, 10, 0}), 1e-9);
  // A spline whose parameter is not its arc length.
  const tag_t spline = bezier_entity({{0, 0, 0}, {10, 30, 0}, {20, 30, 0}, {100, 0, 0}});
  ASSERT_EQ(CRV_get_midpoint_of_curve(spline, p), 0);
  const Vorn::CurveRecord c(evcrvu(spline));
  double t = 0, foot[3], first[2] = {0, 0}, second[2] = {0, 1}, l1 = 0, l2 = 0;
  ASSERT_EQ(EVC_ask_closest_point(c.get(), p, 1, &t, foot), 0);
  first[1] = t;
  second[0] = t;
  ev_crv_length(c.get(), first, &l1);
  ev_crv_length(c.get(), second, &l2);
  EXPECT_NEAR(l1, l2, 1e-6);
  EXPECT_EQ(CRV_get_midpoint_of_curve(part, p), 1);
  UPDATE_log_entity_to_delete(spline);
  UPDATE_do_update();
}

// The kernel's arc-length parameter of a circle, both ways from a point.
TEST_F(CurveLengthServices, KernelParameterAtALength) {
  fixtures::KernelBody cylinder = fixtures::make_cylinder(10, 20);
  int edge_curve = 0;
  ASSERT_EQ(VX_EDGE_ask_curve(cylinder.edge("top circle"), &edge_curve), 0);
  const double r = 10 * fixtures::kMillimetre;
  double t = 0;
  ASSERT_EQ(VX_CURVE_find_param_at_length(edge_curve, 1.0, r * 0.5, 1e-12, &t), 0);
  EXPECT_NEAR(t, 1.5, 1e-9);
  ASSERT_EQ(VX_CURVE_find_param_at_length(edge_curve, 1.0, -r * 0.25, 1e-12, &t), 0);
  EXPECT_NEAR(t, 0.75, 1e-9);
  VX_LINE_sf_s line{{0, 0, 0}, {1, 0, 0}};
  int kline = 0;
  ASSERT_EQ(VX_LINE_create(&line, &kline), 0);
  VX_INTERVAL_s iv{0, 1};
  int grown = 0;
  const VX_VECTOR_s beyond{3, 0, 0};
  ASSERT_EQ(VX_CURVE_extend_to_point(kline, iv, 2, &beyond, 2, &grown), 0);
  VX_VECTOR_s e{};
  VX_INTERVAL_s giv{};
  ASSERT_EQ(VX_CURVE_ask_interval(grown, &giv), 0);
  ASSERT_EQ(VX_CURVE_eval(grown, giv.high, 0, &e), 0);
  EXPECT_NEAR(e.x, 3, 1e-9);
  EXPECT_NEAR(e.y, 0, 1e-9);
  const VX_VECTOR_s at_end{1, 0, 0};
  int refused = 0;
  // Refusals come back as codes from the kernel itself.
  VXP_set_error_handler(nullptr);
  EXPECT_EQ(VX_CURVE_extend_to_point(kline, iv, 2, &at_end, 2, &refused), VX_ERROR_bad_value);
  EXPECT_EQ(VX_CURVE_extend_to_point(kline, iv, 3, &beyond, 2, &refused), VX_ERROR_bad_value);
  EXPECT_EQ(refused, 0);
  KI_install_error_handler();
  int dead[2] = {kline, grown};
  VX_ENTITY_delete(2, dead);
}

}  // namespace
