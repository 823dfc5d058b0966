// Conics from three points and two tangents, and Dupin indicatrices.

#include <cmath>

#include "fixtures/kernel_fixtures.h"
#include "fixtures/curve_sample_fixtures.h"
#include "ode_tracing/optcrv_ode_solver.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include <utility>

using namespace sampletest;
using Vorn::Math::Point2;
using Vorn::Math::Vector2;

namespace {

const double kConicTols[2] = {1e-6, 0.5};

double distance_to(const OZ_CURVE_struct_s* c, const Point3& p) {
  double t = 0.0, q[3];
  EVC_ask_closest_point(c, &p.x, 0, &t, q);
  return std::sqrt((q[0] - p.x) * (q[0] - p.x) + (q[1] - p.y) * (q[1] - p.y) + (q[2] - p.z) * (q[2] - p.z));
}

// Runs the construction once in the constructor and owns both results, the curve record and the
// B-curve data. status and rc start at -1, so a 0 seen in the tests has been written by the call.
// The arguments are one end and its tangent, the other end and its tangent, and the point to pass
// through.
struct Conic {
  OZ_CURVE_struct_s* curve = nullptr;
  BCURVE_DATA* bcurve = nullptr;
  MTX3_s csys{};
  int status = -1;
  int rc = -1;
  Conic(Point2 p0, Vector2 t0, Point2 p2, Vector2 t2, Point2 p) {
    rc = OPTCRV_create_conic_from_3_pts_and_2_tans_2d(&p0, &t0, &p2, &t2, &p, kConicTols, &curve, &bcurve, &csys,
                                                       &status);
  }
  ~Conic() {
    evcrvf(curve);
    ev0952(bcurve);
  }
};

}  // namespace

TEST(OdeConic, ShoulderPointsGiveEachKind) {
  // Tangents at 45 degrees meeting at (0, 1) over the chord from (-1, 0) to
  // (1, 0): the shoulder height decides the kind; the circle through the
  // ends tangent to both lines reaches sqrt 2 - 1.
  struct Case {
    double height;
    int shape;
  } cases[] = {{0.3, EVC_TYPE_ELLIPSE},
               {std::sqrt(2.0) - 1.0, EVC_TYPE_ARC},
               {0.5, EVC_TYPE_PARABOLA},
               {0.7, EVC_TYPE_HYPERBOLA}};
  // On this symmetric set the parabola's shoulder is halfway from the chord to the apex, at 0.5.
  // Lower ones give an ellipse, with the circle as the one special height among them, about 0.414;
  // higher ones give a hyperbola. The circle has its centre at (0, -1) and radius sqrt 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    Conic k({-1, 0}, {1, 1}, {1, 0}, {1, -1}, {0, c.height});
    ASSERT_EQ(k.rc, 0);
    EXPECT_EQ(k.status, 0);
    ASSERT_NE(k.curve, nullptr);
    ASSERT_NE(k.bcurve, nullptr);
    EXPECT_EQ(EVC_ask_curve_type(k.curve), c.shape);
    for (const Point3& p : {Point3{-1, 0, 0}, Point3{0, c.height, 0}, Point3{1, 0, 0}})
      EXPECT_LT(distance_to(k.curve, p), 1e-9) << p.x << ", " << p.y;
    // The record lies on the B-curve.
    OZ_CURVE_struct_s* b = EVC_create_bcurve(std::exchange(k.bcurve, nullptr));
    double lim[2];
    evcrvp(k.curve, lim);
    for (int i = 0; i <= 8; ++i) {
      double e[3];
      evcrve(k.curve, 0, lim[0] + (lim[1] - lim[0]) * i / 8.0, e);
      EXPECT_LT(distance_to(b, Point3{e[0], e[1], e[2]}), 1e-8) << i;
    }
    evcrvf(b);
  }
}

TEST(OdeConic, AsymmetricConicsPassThroughTheirPoints) {
  // End tangents of unequal length to the apex: whatever the shoulder, the
  // record passes through the three points.
  // (P0 + 2 X + P2) / 4 is the shoulder of the parabola.
  for (const Point2 p : {Point2{3.0, 1.0}, Point2{2.5, 0.8}, Point2{3.5, 2.0}, Point2{3.0, 0.75}}) {
    // The tangent lines y = 0 and x = 4 meet at the apex X = (4, 0), so the parabola's shoulder is
    // ((0 + 8 + 4) / 4, (0 + 0 + 3) / 4) = (3, 0.75), the last of the four points. All four lie
    // between chord and apex.
    Conic k({0, 0}, {1, 0}, {4, 3}, {0, 1}, p);
    ASSERT_EQ(k.rc, 0);
    ASSERT_NE(k.curve, nullptr);
    for (const Point3& q : {Point3{0, 0, 0}, Point3{p.x, p.y, 0}, Point3{4, 3, 0}})
      EXPECT_LT(distance_to(k.curve, q), 1e-8) << p.x << " " << p.y;
  }
}

TEST(OdeConic, ParallelAndCoincidentTangentsAndBadShoulders) {
  {
    // Parallel tangents on the separate lines x = 0 and x = 2 have no apex. That is not an error:
    // rc is 0, and status 2 tells that there is no conic.
    Conic k({0, 0}, {0, 1}, {2, 0}, {0, -1}, {1, 1});
    EXPECT_EQ(k.rc, 0);
    EXPECT_EQ(k.status, 2);
    EXPECT_EQ(k.curve, nullptr);
    EXPECT_EQ(k.bcurve, nullptr);
  }
  {
    // Both tangents run along the chord, so the result is the straight from end to end, told by
    // status 1; its B-curve still has three poles.
    Conic k({0, 0}, {1, 0}, {4, 0}, {1, 0}, {2, 0});
    EXPECT_EQ(k.rc, 0);
    EXPECT_EQ(k.status, 1);
    ASSERT_NE(k.curve, nullptr);
    EXPECT_EQ(EVC_ask_curve_type(k.curve), EVC_TYPE_LINE);
    ASSERT_NE(k.bcurve, nullptr);
    EXPECT_EQ(k.bcurve->num_poles, 3);
  }
  for (const Point2 p : {Point2{0, 0}, Point2{0, 1}}) {  // on the chord, at the apex
    Conic k({-1, 0}, {1, 1}, {1, 0}, {1, -1}, p);
    EXPECT_EQ(k.rc, 1);
    EXPECT_EQ(k.curve, nullptr);
    EXPECT_EQ(k.bcurve, nullptr);
  }
}

TEST(OdeConic, BarycentricCoordinates) {
  const Point2 A{0, 0}, B{4, 0}, C{0, 4};
  double l[3];
  int status = -1;
  const Point2 P{1, 1};
  ASSERT_EQ(OPTCRV_ask_barycentric_coords_wrt_3_pts_2d(&P, &A, &B, &C, kConicTols, l, &status), 0);
  // The weights of (1, 1) are 0.5, 0.25 and 0.25: 0.25 * 4 gives 1 in x and in y.
  EXPECT_NEAR(l[0] * A.x + l[1] * B.x + l[2] * C.x, 1.0, 1e-12);
  EXPECT_NEAR(l[0] * A.y + l[1] * B.y + l[2] * C.y, 1.0, 1e-12);
  EXPECT_NEAR(l[0] + l[1] + l[2], 1.0, 1e-12);
  const Point2 D{2, 0}, off{1, 1}, on{3, 0};
  // A, D and B lie on the x axis. A point off it cannot be reached (return 2, status 1); one on it
  // can, but by many sets of weights, so only the combined x is checked. With A given twice the
  // return is 1.
  EXPECT_EQ(OPTCRV_ask_barycentric_coords_wrt_3_pts_2d(&off, &A, &D, &B, kConicTols, l, &status), 2);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(OPTCRV_ask_barycentric_coords_wrt_3_pts_2d(&on, &A, &D, &B, kConicTols, l, &status), 0);
  EXPECT_NEAR(l[0] * A.x + l[1] * D.x + l[2] * B.x, 3.0, 1e-12);
  EXPECT_EQ(OPTCRV_ask_barycentric_coords_wrt_3_pts_2d(&on, &A, &A, &B, kConicTols, l, &status), 1);
}

class OdeDupin : public fixtures::MillimetrePart {};

TEST_F(OdeDupin, IndicatricesByKindOfPoint) {
  const double tols[4] = {0.01, 0.5, 1e-8, 2.0};
  const auto cyl = fixtures::make_cylinder(10, 30);
  const auto sphere = fixtures::make_sphere(10);
  const auto torus = fixtures::make_torus(20, 5);
  const auto block = fixtures::make_block(100, 60, 40);
  struct Case {
    const char* name;
    int face;
    Point3 at;
    int kind;
    int shape;
    bool two;
  } cases[] = {
      {"cylinder", cyl.face("side"), {10, 0, 15}, 1, EVC_TYPE_LINE, false},
      {"sphere", sphere.face("surface"), {10, 0, 0}, 4, EVC_TYPE_ARC, false},
      {"torus outside", torus.face("surface"), {25, 0, 0}, 0, EVC_TYPE_ELLIPSE, false},
      {"torus inside", torus.face("surface"), {15, 0, 0}, 2, EVC_TYPE_HYPERBOLA, true},
      {"plane", block.face("top"), {50, 30, 40}, 3, 0, false},
  };
  // The two principal curvatures decide the kind. The torus has 1/5 and 1/25 of one sign at radius
  // 25, giving an ellipse, and 1/5 and 1/15 of opposite signs at radius 15, giving two hyperbola
  // branches. The cylinder has 1/10 and 0, the sphere 1/10 twice, the plane 0 twice.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int kind = -1;
    MTX4_s frame, inverse;
    OPTCRV_dupin_output_s out;
    OZ_CURVE_struct_s *first = nullptr, *second = nullptr;
    ASSERT_EQ(OPTCRV_create_dupin(tols, &c.at, static_cast<tag_t>(c.face), &kind, &frame, &inverse, &out, &first,
                                  &second),
              0);
    EXPECT_EQ(kind, c.kind);
    if (c.shape == 0) {
      EXPECT_EQ(first, nullptr);
      EXPECT_DOUBLE_EQ(frame.m[0], 1.0);
      continue;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(EVC_ask_curve_type(first), c.shape);
    EXPECT_EQ(second != nullptr, c.two);
    // Every curve lies in the tangent plane at the point.
    double lim[2];
    evcrvp(first, lim);
    for (int i = 0; i <= 4; ++i) {
      double e[3];
      evcrve(first, 0, lim[0] + (lim[1] - lim[0]) * i / 4.0, e);
      const double along = (e[0] - c.at.x) * out.surface_normal[0] + (e[1] - c.at.y) * out.surface_normal[1] +
                           (e[2] - c.at.z) * out.surface_normal[2];
      EXPECT_NEAR(along, 0.0, 1e-6) << i;
    }
    if (c.shape == EVC_TYPE_ARC) {  // the umbilic's circle: radius s / sqrt |k|
      EVC_arc_data_s arc;
      ASSERT_EQ(EVC_ask_arc_data(first, &arc), 0);
      // With s = tols[3] = 2 and k = 1 / 10 the radius is 2 * sqrt 10, about 6.32.
      EXPECT_NEAR(arc.radius, 2.0 * std::sqrt(10.0), 1e-6);
      EXPECT_EQ(arc.full_circle, 1);
    }
    if (second) {
      const auto* a = static_cast<const EVC_conic_s*>(first->data);
      const auto* b = static_cast<const EVC_conic_s*>(second->data);
      for (int i = 0; i < 3; ++i) {
        // The second branch opens the other way: its first axis is reversed, its second is the
        // same.
        EXPECT_NEAR(a->axis1[i], -b->axis1[i], 1e-15);
        EXPECT_NEAR(a->axis2[i], b->axis2[i], 1e-15);
      }
    }
    evcrvf(first);
    evcrvf(second);
  }
}

// Behind the evaluator's switch the first hyperbola branch is rebuilt in the
// xy plane as the conic through its ends and middle with their tangents: the
// same branch, seen from above, where the tangent plane is parallel to it.
TEST_F(OdeDupin, HyperbolaRefitBehindTheSwitch) {
  const double tols[4] = {1e-6, 0.5, 1e-8, 2.0};
  // The torus axis is turned to x, so (0, 0, 15) lies on the inner side of the ring, with the
  // normal along z and the tangent plane z = 15 parallel to xy.
  fixtures::Placement along_x;
  along_x.axis[0] = 1.0;
  along_x.axis[2] = 0.0;
  along_x.ref[0] = 0.0;
  along_x.ref[1] = 1.0;
  const auto flat = fixtures::make_torus(20, 5, fixtures::kMillimetre, along_x);
  struct Run {
    int rc = -1, kind = -1;
    OZ_CURVE_struct_s *first = nullptr, *second = nullptr;
    Run(const double* tols, int face, Point3 at) {
      MTX4_s frame, inverse;
      rc = OPTCRV_create_dupin(tols, &at, static_cast<tag_t>(face), &kind, &frame, &inverse, nullptr, &first,
                               &second);
    }
    ~Run() {
      evcrvf(first);
      evcrvf(second);
    }
  };
  EVM_TEST_clear_reqs();
  const Run plain(tols, flat.face("surface"), {0, 0, 15});
  ASSERT_EQ(plain.rc, 0);
  ASSERT_EQ(plain.kind, 2);
  ASSERT_NE(plain.first, nullptr);
  EVM_TEST_set_logical_req(false, true);
  const Run refit(tols, flat.face("surface"), {0, 0, 15});
  // The switch is cleared before the assertions on the refit, since a failed ASSERT leaves the
  // test at once and the switch would stay set for later tests.
  EVM_TEST_clear_reqs();
  ASSERT_EQ(refit.rc, 0);
  ASSERT_NE(refit.first, nullptr);
  EXPECT_NE(refit.first, plain.first);
  ASSERT_NE(refit.second, nullptr);
  double lim[2];
  evcrvp(plain.first, lim);
  for (int i = 0; i <= 8; ++i) {
    double e[3];
    evcrve(plain.first, 0, lim[0] + (lim[1] - lim[0]) * i / 8.0, e);
    // The plain branch lies at z = 15 and the refitted one at z = 0, so x and y are kept and z is
    // dropped before measuring.
    EXPECT_NEAR(distance_to(refit.first, {e[0], e[1], 0.0}), 0.0, 1e-5) << i;
  }
  EXPECT_EQ(EVC_ask_curve_type(refit.first), EVC_TYPE_HYPERBOLA);
  EXPECT_EQ(EVC_ask_curve_type(refit.second), EVC_TYPE_HYPERBOLA);
}
