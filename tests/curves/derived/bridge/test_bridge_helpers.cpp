// Geometric helpers of the bridge curve on a block, a cylinder, lines and
// arcs: surface derivatives, closest points, the perpendicular direction,
// coplanarity, arc-length parameters and symmetry lines.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bridge_fixture.h"
#include "curve_sample_fixtures.h"
#include "curves/derived/bridge/bridge_curve.h"
#include "datum_fixtures.h"
#include "docutil/shortest_path_curves.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "kernel_fixtures.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bridge_surface.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "shapes/daxis.h"
#include "shapes/dplane.h"

namespace {

using sampletest::Point3;
using namespace Vorn::Math;

// The text of the internal error a call raises ("" when none).
template <class Call>
std::string internal_error(Call&& call) {
  try {
    call();
  } catch (const Vorn::Error::Exception& e) {
    e.endHandling();
    return e.askText();
  }
  return "";
}

using BridgeHelpers = bridge_tests::BridgePart;

// Each output is written only when given and when the order reaches it;
// the third derivatives of a circular section by its angle are minus the
// first.
TEST_F(BridgeHelpers, SurfaceEvaluationByOrder) {
  EXPECT_EQ(internal_error([] { BRDGCRV_evaluate_surf(nullptr, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr); }),
            "BRDGCRV_evaluate_surf: Input Error! NULL surface pointer.");
  const fixtures::KernelBody cyl = fixtures::make_cylinder(10, 20);
  const tag_t side = FaceEntity(cyl.face("side"));
  const Vorn::Owned<SURF, evsrff> s(evsrfu(side));
  ASSERT_TRUE(s);
  double box[4];
  ASSERT_EQ(evsrfp(s.get(), box, nullptr), 0);
  const double u = 0.5 * (box[0] + box[1]), v = 0.5 * (box[2] + box[3]);
  for (int order = 0; order <= 3; ++order) {
    SCOPED_TRACE(testing::Message() << "order " << order);
    double point[3] = {7, 7, 7}, d1[6], d2[9], d3[12];
    std::fill(d1, d1 + 6, 7.0);
    std::fill(d2, d2 + 9, 7.0);
    std::fill(d3, d3 + 12, 7.0);
    BRDGCRV_evaluate_surf(s.get(), u, v, order, point, nullptr, d1, d2, d3);
    EXPECT_NEAR(std::hypot(point[0], point[1]), 10.0, 1e-9);
    EXPECT_EQ(d1[0] == 7.0, order < 1);
    EXPECT_EQ(d2[0] == 7.0, order < 2);
    EXPECT_EQ(d3[0] == 7.0, order < 3);
  }
  // Only a point asked at order 1: nothing else is touched.
  double point[3] = {0, 0, 0};
  BRDGCRV_evaluate_surf(s.get(), u, v, 1, point, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NEAR(std::hypot(point[0], point[1]), 10.0, 1e-9);
  // The direction that runs round the axis (the one whose second derivative
  // points at the axis) has a third derivative equal to minus its first
  // times the square of its angle rate.
  double d1[6], d2[9], d3[12], n[3];
  BRDGCRV_evaluate_surf(s.get(), u, v, 3, point, n, d1, d2, d3);
  const bool along_u = length(d2) > length(d2 + 6);
  const double* su = along_u ? d1 : d1 + 3;
  const double* suu = along_u ? d2 : d2 + 6;
  const double* suuu = along_u ? d3 : d3 + 9;
  const double rate2 = length(suu) / length(su);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(suuu[c], -rate2 * su[c], 1e-4 * length(su));
  EXPECT_NEAR(std::fabs(n[0] * point[0] + n[1] * point[1]), 10.0, 1e-6);
}

TEST_F(BridgeHelpers, ClosestPoints) {
  const tag_t line = Line({0, 0, 0}, {10, 0, 0});
  double p[3] = {4, 3, 0}, out[9];
  EXPECT_EQ(BRDGCRV_project_points_to_curve(line, p, out), 0);
  const double foot[3] = {4, 0, 0};
  EXPECT_LT(distance(out + 1, foot), 1e-9);
  EXPECT_EQ(internal_error([&] { BRDGCRV_project_points_to_curve(0, p, out); }), "BRDGCRV: Input data error.");
  EXPECT_EQ(internal_error([&] { BRDGCRV_project_points_to_curve(line, p, nullptr); }), "BRDGCRV: Input data error.");

  const fixtures::KernelBody block = fixtures::make_block(20, 20, 10);
  const tag_t top = FaceEntity(block.face("top"));
  double above[3] = {5, 6, 30}, on[11];
  EXPECT_EQ(BRDGCRV_project_points_to_surface(top, above, on), 1);
  const double top_foot[3] = {5, 6, 10};
  EXPECT_LT(distance(on + 2, top_foot), 1e-6);

  // Through the kernel: the normalised (u, v) of the top's middle is a half
  // each way; face 0 leaves the outputs alone.
  double mid[3] = {10, 10, 12}, uv[2] = {-1, -1}, q[3] = {0, 0, 0};
  BRDGCRV_VXProjectPointOnSurface(top, mid, srfc1[0], uv, q);
  EXPECT_NEAR(uv[0], 0.5, 1e-9);
  EXPECT_NEAR(uv[1], 0.5, 1e-9);
  const double mid_foot[3] = {10, 10, 10};
  EXPECT_LT(distance(q, mid_foot), 1e-6);
  double untouched[2] = {-1, -1};
  BRDGCRV_VXProjectPointOnSurface(0, mid, srfc1[0], untouched, q);
  EXPECT_EQ(untouched[0], -1);
}

// On the periodic side of a cylinder every angle lands inside 0..1, and
// opposite points are half a period apart.
TEST_F(BridgeHelpers, PeriodicFaceWrapsIntoTheBox) {
  const fixtures::KernelBody cyl = fixtures::make_cylinder(10, 20);
  const tag_t side = FaceEntity(cyl.face("side"));
  double first = -1;
  for (double angle : {0.3, 0.3 + M_PI, 2 * M_PI - 1e-3, -2.0}) {
    double p[3] = {12 * std::cos(angle), 12 * std::sin(angle), 5}, uv[2] = {-1, -1}, q[3];
    BRDGCRV_VXProjectPointOnSurface(side, p, srfc1[0], uv, q);
    EXPECT_GE(uv[0], 0.0);
    EXPECT_LE(uv[0], 1.0);
    EXPECT_NEAR(std::hypot(q[0], q[1]), 10.0, 1e-6);
    if (first < 0) {
      first = uv[0];
    } else if (angle == 0.3 + M_PI) {
      EXPECT_NEAR(std::fabs(uv[0] - first), 0.5, 1e-6);
    }
  }
}

TEST_F(BridgeHelpers, PerpendicularDirectionInAFace) {
  const fixtures::KernelBody block = fixtures::make_block(20, 20, 10);
  const tag_t top = FaceEntity(block.face("top"));
  const tag_t line = Line({0, 5, 10}, {20, 5, 10});
  bool failed = true;
  const Vorn::Math::Vector3 d = BRDGCRV_get_perp_direction(line, top, 0.5, &failed);
  EXPECT_FALSE(failed);
  EXPECT_NEAR(std::fabs(d.y), 1.0, 1e-9);
  const Vorn::Math::Vector3 none = BRDGCRV_get_perp_direction(line, Point(1, 1, 1), 0.5, &failed);
  EXPECT_TRUE(failed);
  EXPECT_EQ(length(none), 0.0);
  EXPECT_TRUE(BRDGCRV_check_dead_face(top));
  EXPECT_FALSE(BRDGCRV_check_dead_face(line));
  EXPECT_FALSE(BRDGCRV_check_dead_face(0));
}

TEST_F(BridgeHelpers, Coplanarity) {
  const tag_t arc = Curve(sampletest::arc_curve(10, 0, 2.0));
  const tag_t arc_up = Curve(sampletest::arc_curve(5, 0, 2.0));
  struct Case {
    const char* what;
    tag_t a, b;
    bool coplanar;
  } cases[] = {
      {"point in the plane of an arc", Point(3, 4, 0), arc, true},
      {"arc and a point above it", arc, Point(3, 4, 1), false},
      {"two parallel lines", Line({0, 0, 0}, {10, 0, 0}), Line({0, 5, 3}, {10, 5, 3}), true},
      {"two crossing lines", Line({0, 0, 0}, {10, 0, 0}), Line({5, -5, 0}, {5, 5, 0}), true},
      {"two skew lines", Line({0, 0, 0}, {10, 0, 0}), Line({5, -5, 1}, {5, 5, 1}), false},
      {"two arcs in one plane", arc, arc_up, true},
      {"no second object", arc, 0, false},
  };
  for (const Case& c : cases) {
    tag_t objects[2] = {c.a, c.b};
    EXPECT_EQ(BRDGCRV_input_objects_coplanar(objects), c.coplanar) << c.what;
  }
}

TEST_F(BridgeHelpers, ParameterByArcFraction) {
  // A quarter arc of radius 10 over its angle: the fraction is the angle's.
  Vorn::CurveRecord arc(sampletest::arc_curve(10, 0, M_PI / 2));
  double lim[2];
  evcrvp(arc.get(), lim);
  struct Case {
    double fraction, expected;
  } cases[] = {{0.5, 0.5}, {1.0, 1.0}, {0.0, 0.0}, {1.5, 1.0}, {-0.5, 0.0}};
  for (const Case& c : cases) {
    double t = -7;
    BRDGCRV_get_parameter_by_arc_percent(arc.get(), c.fraction, &t);
    const double range[2] = {lim[0], t};
    double length = 0;
    ev_crv_length(arc.get(), range, &length);
    EXPECT_NEAR(length, c.expected * 5 * M_PI, 2 * srfc1[0]) << c.fraction;
  }
  BRDGCRV_get_parameter_by_arc_percent(arc.get(), 0.5, nullptr);
}

TEST_F(BridgeHelpers, LinesAndSymmetryObjects) {
  double points[6] = {1, 2, 3, 4, 6, 3};
  tag_t line = BRDGCRV__create_crv_from_2_pts(points);
  ASSERT_NE(line, 0u);
  const Vorn::CurveRecord c(evcrvu(line));
  EVM_free_wb_curve(&line);
  double lim[2], a[3], b[3];
  evcrvp(c.get(), lim);
  evcrve(c.get(), 0, lim[0], a);
  evcrve(c.get(), 0, lim[1], b);
  EXPECT_NEAR(distance(a, b), 5.0, 1e-9);

  int kind = -1, ifail = -1;
  EXPECT_EQ(BRDGCRV_cnvt_sym_obj(0, &kind, &ifail), nullptr);
  EXPECT_EQ(ifail, 1);
  const double o[3] = {1, 1, 1}, frame[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
  const Vorn::CurveRecord normal(BRDGCRV_cnvt_sym_obj(DPLANE_create_doubles(part, 1, o, frame), &kind, &ifail));
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(kind, 2);
  double d[6];
  ASSERT_TRUE(normal);
  evcrve(normal.get(), 1, 0.0, d);
  EXPECT_LT(distance(d, o), 1e-9);
  EXPECT_NEAR(std::fabs(d[4]), 1.0, 1e-9);
  const double s[3] = {0, 0, 0}, e[3] = {0, 0, 4};
  const Vorn::CurveRecord axis(BRDGCRV_cnvt_sym_obj(DAXIS_create_doubles(part, 1, s, e), &kind, &ifail));
  EXPECT_EQ(kind, 1);
  EXPECT_TRUE(axis);
  EXPECT_EQ(BRDGCRV_cnvt_sym_obj(Point(1, 1, 1), &kind, &ifail), nullptr);
  EXPECT_EQ(ifail, 2);
}

}  // namespace
