// Bridge curves between points, lines, arcs and faces: the method kinds,
// the record's defaults, every shape kind and continuity, the conic's
// refusals, the shape-control conversion and kernel faults.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "bridge_fixture.h"
#include "curve_sample_fixtures.h"
#include "curves/derived/bridge/bridge_curve.h"
#include "datum_fixtures.h"
#include "docutil/shortest_path_curves.h"
#include "document/es.h"
#include "document/update.h"
#include "kernel_fixtures.h"
#include "kernel_faults.h"
#include "numerics/dgeom_curve.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_fit.h"
#include "shapes/dirr.h"
#include "shapes/dplane.h"

namespace {

using sampletest::Point3;
using namespace Vorn::Math;

// A bridge record released at scope exit, with tangent magnitudes of 1.
struct Bridge {
  BRDGCRV_s rec;
  Bridge() {
    BRDGCRV_init_brdg_data(&rec);
    rec.shape_value[0] = rec.shape_value[1] = 1.0;
  }
  ~Bridge() { BRDGCRV_clean_brdg(&rec); }
  BRDGCRV_s* operator->() { return &rec; }
  BRDGCRV_s* get() { return &rec; }
};

// Start and end data (position and first two derivatives) of the result.
struct Ends {
  double a[9], b[9];
};

Ends ends_of(const OZ_CURVE_struct_s* c) {
  Ends e{};
  double lim[2];
  evcrvp(c, lim);
  evcrve(c, 2, lim[0], e.a);
  evcrve(c, 2, lim[1], e.b);
  return e;
}

double angle_between(const double* a, const double* b) { return h058(a, b); }

class BridgePart : public bridge_tests::BridgePart {
 protected:
  // Two lines in z = 0: (0,0)-(10,0) and (30,10)-(40,10); the bridge from the
  // first's end to the second's start.
  void TwoLines(Bridge& b) {
    b->end_object[0] = Line({0, 0, 0}, {10, 0, 0});
    b->end_object[1] = Line({30, 10, 0}, {40, 10, 0});
    b->curve_param[0] = 1.0;
    b->curve_param[1] = 0.0;
    b->shape_value[0] = b->shape_value[1] = 1.0;
    b->output_type = 0;
  }
};

TEST(BridgeMethodType, ShapeMethodAndLargerContinuity) {
  struct Case {
    int method, c0, c1;
    BRDGCRV_type_t expected;
  } cases[] = {
      {0, 1, 1, BRDGCRV_TANG_ENDS}, {0, 0, 0, BRDGCRV_POS_ENDS},  {0, 2, 1, BRDGCRV_CURV_ENDS},
      {0, 1, 3, BRDGCRV_FLOW_ENDS}, {1, 0, 0, BRDGCRV_POS_PEAK},  {1, 2, 2, BRDGCRV_CURV_PEAK},
      {1, 3, 0, BRDGCRV_FLOW_PEAK}, {1, 1, 0, BRDGCRV_TANG_PEAK}, {2, 0, 3, BRDGCRV_CONIC},
      {2, 1, 1, BRDGCRV_CONIC},     {3, 2, 0, BRDGCRV_INHERIT},   {4, 2, 2, BRDGCRV_TANG_ENDS},
      {-1, 0, 0, BRDGCRV_TANG_ENDS},
  };
  for (const Case& c : cases) {
    int continuity[2] = {c.c0, c.c1};
    EXPECT_EQ(BRDGCRV_get_method_type(c.method, continuity), c.expected)
        << "method " << c.method << " continuity " << c.c0 << "," << c.c1;
  }
}

TEST_F(BridgePart, DefaultsAndCleanTwice) {
  Bridge b;
  EXPECT_EQ(b->version, 90);
  EXPECT_EQ(b->end_continuity[0], 1);
  EXPECT_EQ(b->end_continuity[1], 1);
  EXPECT_EQ(b->method_type, BRDGCRV_TANG_ENDS);
  EXPECT_EQ(b->associative, 1);
  for (int end = 0; end < 2; ++end) {
    const char* match = end == 0 ? "0.0" : "100.0";
    EXPECT_STREQ(b->shape_text[end], "1.0");
    EXPECT_STREQ(b->match_text_old[end], match);
    EXPECT_STREQ(b->match_u_text[end], match);
    EXPECT_STREQ(b->match_v_text[end], match);
    EXPECT_STREQ(b->angle_text[end], "0.0");
    EXPECT_EQ(b->reverse[end], 1);
    EXPECT_EQ(b->end_object[end], 0u);
  }
  EXPECT_STREQ(b->min_radius_text, "0.0");
  EXPECT_EQ(b->distance_tol, srfc1[0]);
  EXPECT_EQ(b->angle_tol, srfc1[1]);
  BRDGCRV_clean_brdg(b.get());
  BRDGCRV_clean_brdg(b.get());
  EXPECT_EQ(b->result_curve, nullptr);
}

TEST_F(BridgePart, ObjectKinds) {
  Bridge b;
  EXPECT_EQ(BRDGCRV_get_object_type(0, b.get()), -1);
  b->end_object[0] = Point(1, 2, 3);
  b->end_object[1] = Line({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(BRDGCRV_get_object_type(0, b.get()), 0);
  EXPECT_EQ(BRDGCRV_get_object_type(1, b.get()), 1);
  const double o[3] = {0, 0, 0}, frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  b->symmetry_object = DPLANE_create_doubles(part, 1, o, frame);
  EXPECT_EQ(BRDGCRV_get_object_type(1, b.get()), 3);
  EXPECT_EQ(BRDGCRV_get_object_type(0, b.get()), 0);
  const double z[3] = {0, 0, 1};
  b->symmetry_object = DIRR_create_doubles(part, 1, o, z);
  EXPECT_EQ(BRDGCRV_get_object_type(1, b.get()), 4);
}

// Every continuity between two lines: the ends sit on the lines, leave and
// arrive along them, and a reversed sense turns the start tangent round.
TEST_F(BridgePart, LinesEveryContinuity) {
  for (int c = 0; c <= 3; ++c) {
    for (int sense : {1, -1}) {
      SCOPED_TRACE(testing::Message() << "continuity " << c << " sense " << sense);
      Bridge b;
      TwoLines(b);
      b->end_continuity[0] = b->end_continuity[1] = c;
      b->method_type = BRDGCRV_get_method_type(0, b->end_continuity);
      b->reverse[0] = sense;
      ASSERT_EQ(BRDGCRV_create_crv(b.get(), 0), 0);
      ASSERT_NE(b->result_curve, nullptr);
      const Ends e = ends_of(b->result_curve);
      const double p0[3] = {10, 0, 0}, p1[3] = {30, 10, 0};
      EXPECT_LT(distance(e.a, p0), 1e-9);
      EXPECT_LT(distance(e.b, p1), 1e-9);
      if (c == 0) continue;
      const double x[3] = {static_cast<double>(sense), 0, 0}, x1[3] = {1, 0, 0};
      EXPECT_LT(angle_between(e.a + 3, x), 1e-6);
      EXPECT_LT(angle_between(e.b + 3, x1), 1e-6);
      if (c >= 2) {
        double k0 = 1, k1 = 1;
        DGEOM_crv_curvature(e.a + 3, e.a + 6, nullptr, &k0);
        DGEOM_crv_curvature(e.b + 3, e.b + 6, nullptr, &k1);
        EXPECT_LT(k0, 1e-9);
        EXPECT_LT(k1, 1e-9);
      }
    }
  }
}

// The tangent magnitudes scale the end tangents: a magnitude of 2 at the
// start gives twice the start tangent of magnitude 1.
TEST_F(BridgePart, TangentMagnitudes) {
  double length1 = 0, length2 = 0;
  for (double m : {1.0, 2.0}) {
    Bridge b;
    TwoLines(b);
    b->shape_value[0] = m;
    ASSERT_EQ(BRDGCRV_create_crv(b.get(), 0), 0);
    const Ends e = ends_of(b->result_curve);
    (m == 1.0 ? length1 : length2) = length(e.a + 3);
    EXPECT_NEAR(length(e.b + 3), distance(e.a, e.b), 1e-6);
  }
  EXPECT_NEAR(length2, 2 * length1, 1e-6);
}

// Curvature continuity to two arcs of radius 10 and 20: the bridge takes
// each arc's curvature at its end.
TEST_F(BridgePart, CurvatureFromArcs) {
  for (int method : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "shape method " << method);
    Bridge b;
    b->end_object[0] = Arc(10, 0, M_PI / 2);
    b->end_object[1] = Arc(20, M_PI, 1.5 * M_PI);
    b->curve_param[0] = 1.0;
    b->curve_param[1] = 0.0;
    b->end_continuity[0] = b->end_continuity[1] = 2;
    b->shape_method = method;
    b->shape_value[0] = b->shape_value[1] = method == 0 ? 1.0 : 0.5;
    b->method_type = BRDGCRV_get_method_type(method, b->end_continuity);
    b->output_type = 0;
    ASSERT_EQ(BRDGCRV_create_crv(b.get(), 0), 0);
    const Ends e = ends_of(b->result_curve);
    double k0 = 0, k1 = 0;
    DGEOM_crv_curvature(e.a + 3, e.a + 6, nullptr, &k0);
    DGEOM_crv_curvature(e.b + 3, e.b + 6, nullptr, &k1);
    EXPECT_NEAR(k0, 0.1, 1e-6);
    EXPECT_NEAR(k1, 0.05, 1e-6);
  }
}

// Mixed continuity (tangent at the start, curvature at the end): the
// second pass keeps the arc's curvature at the end and the line's tangent at
// the start.
TEST_F(BridgePart, MixedContinuity) {
  Bridge b;
  b->end_object[0] = Line({0, 0, 0}, {10, 0, 0});
  b->end_object[1] = Arc(20, M_PI, 1.5 * M_PI);
  b->curve_param[0] = 1.0;
  b->curve_param[1] = 0.0;
  b->end_continuity[0] = 1;
  b->end_continuity[1] = 2;
  b->output_type = 0;
  ASSERT_EQ(BRDGCRV_create_crv(b.get(), 0), 0);
  const Ends e = ends_of(b->result_curve);
  const double x[3] = {1, 0, 0};
  EXPECT_LT(angle_between(e.a + 3, x), 1e-6);
  double k1 = 0;
  DGEOM_crv_curvature(e.b + 3, e.b + 6, nullptr, &k1);
  EXPECT_NEAR(k1, 0.05, 1e-6);
}

TEST_F(BridgePart, ConicBridges) {
  // The two lines meet at (20, 0): a conic from (10, 0) along x to
  // (20, 10) along y.
  {
    Bridge b;
    b->end_object[0] = Line({0, 0, 0}, {10, 0, 0});
    b->end_object[1] = Line({20, 10, 0}, {20, 20, 0});
    b->curve_param[0] = 1.0;
    b->shape_method = 2;
    b->method_type = BRDGCRV_CONIC;
    b->shape_value[0] = 0.5;
    b->output_type = 0;
    ASSERT_EQ(BRDGCRV_create_crv(b.get(), 0), 0);
    const Ends e = ends_of(b->result_curve);
    const double p1[3] = {20, 10, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    EXPECT_LT(distance(e.b, p1), 1e-9);
    EXPECT_LT(angle_between(e.a + 3, x), 1e-6);
    EXPECT_LT(angle_between(e.b + 3, y), 1e-6);
  }
  struct Case {
    const char* what;
    Point3 a, b;
    int code;
  } cases[] = {
      {"parallel ends", {30, 10, 0}, {40, 10, 0}, 671382},
      {"end off the plane by 1e-6", {20, 10, 1e-6}, {20, 20, 1e-6}, 671381},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bridge b;
    b->end_object[0] = Line({0, 0, 0}, {10, 0, 0});
    b->end_object[1] = Line(c.a, c.b);
    b->curve_param[0] = 1.0;
    b->shape_method = 2;
    b->method_type = BRDGCRV_CONIC;
    b->shape_value[0] = 0.5;
    EXPECT_EQ(BRDGCRV_create_crv(b.get(), 0), c.code);
    EXPECT_EQ(b->result_curve, nullptr);
  }
}

// Both ends free: the chord is both tangents, so a conic of version 61 and
// above refuses the free ends and one of version 60 finds them parallel.
TEST_F(BridgePart, FreeEndsConicByVersion) {
  for (int version : {90, 61, 60}) {
    Bridge b;
    TwoLines(b);
    b->version = version;
    b->end_continuity[0] = b->end_continuity[1] = 0;
    b->shape_method = 2;
    b->method_type = BRDGCRV_CONIC;
    b->shape_value[0] = 0.5;
    const int fit = BSRF_crvfit_qur_vers();
    EXPECT_EQ(BRDGCRV_create_crv(b.get(), 0), version > 60 ? 670078 : 671382) << version;
    EXPECT_EQ(BSRF_crvfit_qur_vers(), fit);
  }
}

// A point without a direction to a tangent line end: built through depth
// and skew, and the caller's shape settings come back.
TEST_F(BridgePart, PointStartGoesThroughDepthAndSkew) {
  Bridge b;
  b->end_object[0] = Point(0, 0, 0);
  b->end_object[1] = Line({30, 10, 0}, {40, 10, 0});
  b->shape_value[0] = 1.5;
  b->shape_value[1] = 0.75;
  ASSERT_EQ(BRDGCRV_create_crv(b.get(), 1), 0);
  UPDATE_log_entity_to_delete(b->curve_entity);
  EXPECT_EQ(b->shape_method, 0);
  EXPECT_EQ(b->method_type, BRDGCRV_TANG_ENDS);
  EXPECT_EQ(b->shape_value[0], 1.5);
  EXPECT_EQ(b->shape_value[1], 0.75);
  EXPECT_NE(b->curve_entity, 0u);
  const Ends e = ends_of(b->result_curve);
  const double x[3] = {1, 0, 0}, p0[3] = {0, 0, 0};
  EXPECT_LT(distance(e.a, p0), 1e-9);
  EXPECT_LT(angle_between(e.b + 3, x), 1e-6);
  // A failing build (a point on the line's start: coincident ends) gives
  // the settings back too.
  Bridge f;
  f->end_object[0] = Point(30, 10, 0);
  f->end_object[1] = b->end_object[1];
  f->shape_value[0] = 1.5;
  f->shape_value[1] = 0.75;
  EXPECT_NE(BRDGCRV_create_crv(f.get(), 0), 0);
  EXPECT_EQ(f->shape_method, 0);
  EXPECT_EQ(f->shape_value[0], 1.5);
  EXPECT_EQ(f->shape_value[1], 0.75);
  EXPECT_EQ(f->result_curve, nullptr);
}

// A point with a direction object takes that direction as its tangent.
TEST_F(BridgePart, PointWithDirection) {
  Bridge b;
  const double o[3] = {0, 0, 0}, y[3] = {0, 1, 0};
  b->end_object[0] = Point(0, 0, 0);
  b->point_dir[0] = DIRR_create_doubles(part, 1, o, y);
  b->end_object[1] = Line({30, 10, 0}, {40, 10, 0});
  ASSERT_EQ(BRDGCRV_create_crv(b.get(), 0), 0);
  const Ends e = ends_of(b->result_curve);
  EXPECT_LT(angle_between(e.a + 3, y), 1e-6);
}

// Depth and skew, symmetry about a datum plane, minimum radius and inherit
// shape each build a bridge with the end conditions held.
TEST_F(BridgePart, MakerKinds) {
  const double p0[3] = {10, 0, 0}, x[3] = {1, 0, 0};
  {
    Bridge b;
    TwoLines(b);
    b->shape_method = 1;
    b->shape_value[0] = 0.5;
    b->shape_value[1] = 0.5;
    ASSERT_EQ(BRDGCRV_create_crv(b.get(), 0), 0);
    const Ends e = ends_of(b->result_curve);
    EXPECT_LT(distance(e.a, p0), 1e-9);
    EXPECT_NEAR(length(e.a + 3), distance(e.a, e.b), 1e-6);
  }
  {
    // Mirror x = 20: the bridge runs from (10, 0) to (30, 0).
    Bridge b;
    TwoLines(b);
    const double o[3] = {20, 0, 0}, frame[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    b->end_object[1] = 0;
    b->symmetry_object = DPLANE_create_doubles(part, 1, o, frame);
    b->symmetry_kind = 2;
    b->shape_method = 1;
    b->shape_value[0] = b->shape_value[1] = 0.5;
    ASSERT_EQ(BRDGCRV_create_crv(b.get(), 0), 0);
    const Ends e = ends_of(b->result_curve);
    const double image[3] = {30, 0, 0};
    EXPECT_LT(distance(e.b, image), 1e-9);
  }
  {
    Bridge b;
    TwoLines(b);
    b->min_radius_type = 1;
    b->min_radius = 3.0;
    ASSERT_EQ(BRDGCRV_create_crv(b.get(), 0), 0);
    const Ends e = ends_of(b->result_curve);
    EXPECT_LT(angle_between(e.a + 3, x), 1e-6);
  }
  {
    Bridge b;
    TwoLines(b);
    b->shape_method = 3;
    b->method_type = BRDGCRV_INHERIT;
    b->shape_curve_tag = Arc(5, 0, M_PI / 2);
    ASSERT_EQ(BRDGCRV_create_crv(b.get(), 0), 0);
    const Ends e = ends_of(b->result_curve);
    EXPECT_LT(distance(e.a, p0), 1e-9);
  }
}

// A face end on a block's top: the bridge starts at the face's middle and
// leaves it in its tangent plane.
TEST_F(BridgePart, FaceEnd) {
  const fixtures::KernelBody block = fixtures::make_block(20, 20, 10);
  Bridge b;
  b->end_object[0] = FaceEntity(block.face("top"));
  b->face_uv[0][0] = b->face_uv[0][1] = 0.5;
  b->end_object[1] = Line({40, 10, 20}, {50, 10, 20});
  b->output_type = 0;
  ASSERT_EQ(BRDGCRV_create_crv(b.get(), 0), 0);
  const Ends e = ends_of(b->result_curve);
  const double mid[3] = {10, 10, 10};
  EXPECT_LT(distance(e.a, mid), 1e-6);
  EXPECT_NEAR(e.a[5], 0.0, 1e-9);
}

TEST(BridgeTangentMagnitude, ZeroTangentRefused) {
  double start[12] = {0, 0, 0, 0, 0, 0}, end[12] = {10, 0, 0, 1, 0, 0};
  int senses[2] = {1, 1}, ifail = 0;
  double shape[6] = {1, 1, 0, 0, 1, 0};
  EXPECT_EQ(BRDGCRV_cre_end_tan_bc(start, end, senses, 0, 1, shape, &ifail), nullptr);
  EXPECT_EQ(ifail, 1);
}

// The output rebuild: a quintic output gives order 6 at least.
TEST_F(BridgePart, QuinticOutput) {
  Bridge b;
  TwoLines(b);
  b->output_type = 1;
  ASSERT_EQ(BRDGCRV_create_crv(b.get(), 0), 0);
  ASSERT_EQ(b->result_curve->type, 9);
  const BCURVE_DATA* d = static_cast<const BCURVE_DATA*>(b->result_curve->data);
  EXPECT_GE(d->order, 6);
}

TEST_F(BridgePart, KernelFaultsLeaveNothing) {
  const tag_t l0 = Line({0, 0, 0}, {10, 0, 0}), l1 = Line({30, 10, 0}, {40, 10, 0});
  const int failed = fixtures::fail_each_kernel_call([&] {
    Bridge b;
    b->end_object[0] = l0;
    b->end_object[1] = l1;
    b->curve_param[0] = 1.0;
    b->output_type = 2;
    const int code = BRDGCRV_create_crv(b.get(), 1);
    if (code == 0) UPDATE_log_entity_to_delete(b->curve_entity);
    return code;
  });
  EXPECT_GT(failed, 0);
}

}  // namespace
