// Angle conventions, turning angles, bisectors, convexity and false corners.

#include "fixtures/kernel_fixtures.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_angles.h"
#include "reckon/bcurve_entity.h"
#include "reckon/entity.h"

using namespace sampletest;
using TurningAngles = fixtures::MillimetrePart;

// The vector mx has length 2 on purpose, so the expected angles also hold for input that is not of
// unit length.
TEST_F(TurningAngles, VectorAnglesFollowTheRequestedRangeAndSense) {
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, my[3] = {0, -1, 0}, mx[3] = {-2, 0, 0};
  EXPECT_NEAR(OPTCRV_angle_between_vectors(x, y, 1, 360, 0.001), 90, 1e-12);
  // my lies a quarter turn clockwise from x, so in a range of 360 the answer is 360 - 90 = 270 and
  // not 90.
  EXPECT_NEAR(OPTCRV_angle_between_vectors(x, my, 1, 360, 0.001), 270, 1e-12);
  EXPECT_NEAR(OPTCRV_angle_between_vectors(x, mx, 0, 360, 0.001), 180, 1e-12);
  // A range of 90 compares the vectors as lines, so opposite directions give 0. The same pair
  // gives 180 on the next line, where the range is 180.
  EXPECT_NEAR(OPTCRV_ask_angle_of_vecs(x, mx, 0, 90, 0.01), 0, 1e-12);
  EXPECT_NEAR(OPTCRV_ask_angle_of_vecs(x, mx, 0, 180, 0.01), 180, 1e-12);
  const double d[3] = {1, 1, 0};
  EXPECT_NEAR(OPTCRV_ask_angle_of_vecs(x, d, 0, 90, 0.01), 45, 1e-12);
  // atan(0.1) is about 5.7 degrees, so taken as a line this vector leans 5.7 degrees away from x
  // to the other side. Only the sign is checked.
  const double back[3] = {-1, 0.1, 0};
  EXPECT_LT(OPTCRV_ask_angle_of_vecs(x, back, 0, 90, 0.01), 0.0);  // a line angle: 180 - 174.3 the other way
  double v[3], dv[3];
  // Halfway between x and y the result is the unit bisector; a plain average would give 0.5 in
  // each component instead of 0.707.
  OPTCRV_interp_2_vecs(x, y, 0, 1, 0.5, 1, v, dv);
  EXPECT_NEAR(v[0], std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(v[1], std::sqrt(0.5), 1e-12);
}

TEST_F(TurningAngles, TurningAnglesAndBisectorsOnCurves) {
  // Three poles with one interior knot make a polyline with its corner at t = 0.5. A straight pass
  // counts as 180, a left turn of 90 degrees as 90 and a right turn as 270. The expected bisector
  // is the negated unit sum of the two tangents: for the left turn, -(x + y) / sqrt(2).
  struct Case {
    std::vector<Point3> poles;
    double angle;
    double bisector[3];
  } cases[] = {
      {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 180, {-1, 0, 0}},
      {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 90, {-std::sqrt(0.5), -std::sqrt(0.5), 0}},
      {{{0, 0, 0}, {1, 0, 0}, {1, -1, 0}}, 270, {-std::sqrt(0.5), std::sqrt(0.5), 0}},
  };
  for (const Case& c : cases) {
    CurveOwner curve(bcurve(2, c.poles, {0.5}));
    double p[3], l[3], r[3], angle, plane_angle, b[3];
    OPTCRV_bisec_turn_ang_on_cu(curve.get(), 0.5, p, l, r, &angle, &plane_angle, b);
    EXPECT_NEAR(angle, c.angle, 1e-9);
    EXPECT_NEAR(plane_angle, c.angle, 1e-9);
    EXPECT_VEC_NEAR(b, c.bisector, 1e-9);
  }
  // The missing curve is reported by an exception even when no output pointer is given.
  EXPECT_THROW(OPTCRV_bisec_turn_ang_on_cu(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
               Vorn::Error::Exception);
}

// The result is 1 for a left turn about the reference z, 0 for a right turn and -1 for no turn.
TEST_F(TurningAngles, CornerIsConvexConcaveOrStraightAboutTheNormal) {
  const double z[3] = {0, 0, 1}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, my[3] = {0, -1, 0};
  bool parallel, in_plane;
  double n[3], d[3];
  EXPECT_EQ(OPTCRV_ask_is_corner_convex(0.5, 0.5, z, x, x, &parallel, &in_plane, n, d), -1);
  // Without a turn the two tangents span no plane, and n comes back as zero.
  EXPECT_EQ(n[0] + n[1] + n[2], 0.0);
  EXPECT_EQ(OPTCRV_ask_is_corner_convex(0.5, 0.5, z, x, y, &parallel, &in_plane, n, d), 1);
  EXPECT_EQ(n[2], 1.0);
  EXPECT_EQ(OPTCRV_ask_is_corner_convex(0.5, 0.5, z, x, my, &parallel, &in_plane, n, d), 0);
  // x cross my points along -z, yet n is still +z: the normal follows the reference and the return
  // value alone tells the two turns apart.
  EXPECT_EQ(n[2], 1.0);
  // For the same straight pass this query differs from the one above, because it fills n with the
  // reference normal.
  EXPECT_EQ(OPTCRV_ask_osc_plane_of_curve_at_corner(0.5, z, x, x, n, &parallel, &in_plane), -1);
  EXPECT_EQ(n[2], 1.0);
}

TEST_F(TurningAngles, FalseCornersBecomeSmooth) {
  // Two corners: turning angles 170 and 150 (a turn of 10 and of 30 degrees).
  const double a = 10 * kPi / 180, b = 40 * kPi / 180;
  // Unit legs with headings of 0, 10 and 40 degrees, which gives the turns of 10 and 30 degrees.
  const std::vector<Point3> pts = {
      {0, 0, 0}, {1, 0, 0}, {1 + std::cos(a), std::sin(a), 0}, {1 + std::cos(a) + std::cos(b), std::sin(a) + std::sin(b), 0}};
  CurveOwner c(bcurve(2, pts, {1.0 / 3, 2.0 / 3}));
  SampleSpec spec;
  spec.points = pts;
  spec.parms = {0, 1.0 / 3, 2.0 / 3, 1};
  spec.codes = {0, 0, 0, 0};
  SampleOwner s(make_sample(spec));
  // The last value, 15 degrees, lies between the two turns, so the first corner gets code 2 and
  // the second keeps its 0.
  const double criteria[3] = {0.001, 0.5, 15};
  OPTCRV_curvsamp_reset_corners(c.get(), nullptr, criteria, s.s);
  EXPECT_EQ(s->breaks[1], 2);
  EXPECT_EQ(s->breaks[2], 0);
  const double zero[3] = {0, 0, 0};
  // A null vector is accepted above, but a zero vector raises, and the corner code left by the
  // first call stays as it was.
  EXPECT_THROW(OPTCRV_curvsamp_reset_corners(c.get(), zero, criteria, s.s), Vorn::Error::Exception);
  EXPECT_EQ(s->breaks[2], 0);
}

TEST_F(TurningAngles, TurningAngleOnASheet) {
  fixtures::KernelBody sheet = fixtures::make_bspline_sheet(100, 0);
  CurveOwner c(bcurve(2, {{20, 20, 0}, {50, 20, 0}, {50, 50, 0}}, {0.5}));
  // The entity is made from the data of c and is released separately at the end of the test.
  const tag_t curve = BC_generate_eid(nullptr, static_cast<const BCURVE_DATA*>(c.get()->data), 0);
  ASSERT_NE(curve, 0u);
  const double tols[2] = {0.01, 0.5};
  double p[3], sp[3], n[3], l[3], r[3], angle;
  OPTCRV_turning_angle_on_sheet(static_cast<tag_t>(sheet.body), nullptr, curve, 0.5, tols, p, sp, n, l, r, &angle);
  EXPECT_NEAR(angle, 90, 1e-6);
  // Which way the sheet normal points is not fixed here, so only its size along z is compared.
  EXPECT_NEAR(std::fabs(n[2]), 1.0, 1e-9);
  double pa, b[3];
  OPTCRV_bisec_turn_ang_on_sheet(static_cast<tag_t>(sheet.body), nullptr, curve, 0.5, tols, p, sp, n, l, r, &angle,
                                 &pa, b);
  EXPECT_NEAR(pa, 90, 1e-6);
  EXPECT_NEAR(std::fabs(b[0]), std::sqrt(0.5), 1e-6);
  // The call takes the address of the tag, so it needs a copy that is not const.
  tag_t doomed = curve;
  EVM_free_wb_curve(&doomed);
}

TEST_F(TurningAngles, TurningAngleOnACurve) {
  // A right-angle kink at t = 0.5, a straight pass at t = 0.25.
  CurveOwner c(bcurve(2, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {0.5}));
  double p[3], l[3], r[3], angle = 0;
  OPTCRV_turning_angle_on_curve(c.get(), 0.5, p, l, r, &angle);
  const double corner[3] = {10, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  EXPECT_VEC_NEAR(p, corner, 1e-9);
  EXPECT_VEC_NEAR(l, x, 1e-9);
  EXPECT_VEC_NEAR(r, y, 1e-9);
  EXPECT_NEAR(angle, 90, 1e-9);
  // Halfway along the first leg both tangents are equal, so the angle must be exactly 180.
  OPTCRV_turning_angle_on_curve(c.get(), 0.25, p, l, r, &angle);
  EXPECT_EQ(angle, 180);
  expect_raise("Curve is missing.", [&] { OPTCRV_turning_angle_on_curve(nullptr, 0.5, p, l, r, &angle); });
}

TEST_F(TurningAngles, SheetNormalsTurnToOneSide) {
  const double o[3] = {0, 0, 0}, t[3] = {2, 0, 0}, z[3] = {0, 0, 1};
  // Along the reference or against it.
  double up[3] = {0, 0.1, 1}, down[3] = {0, 0.1, -1};
  // up already points along z and stays. down has a z component of -1, so it is negated as a whole
  // and its y changes from 0.1 to -0.1.
  OPTCRV_adj_sheet_normal_sign(o, t, z, 2.4, up);
  OPTCRV_adj_sheet_normal_sign(o, t, z, 2.4, down);
  const double want_up[3] = {0, 0.1, 1}, want_down[3] = {0, -0.1, 1};
  EXPECT_VEC_NEAR(up, want_up, 1e-9);
  EXPECT_VEC_NEAR(down, want_down, 1e-9);
  // Perpendicular to the reference: the side of the tangent decides, so the
  // two opposite normals come out the same.
  double left[3] = {0, 1, 0}, right[3] = {0, -1, 0};
  OPTCRV_adj_sheet_normal_sign(o, t, z, 2.4, left);
  OPTCRV_adj_sheet_normal_sign(o, t, z, 2.4, right);
  EXPECT_VEC_NEAR(left, right, 1e-9);
  // Which of the two sides is chosen is left open; the vector must only keep its length.
  EXPECT_EQ(std::fabs(left[1]), 1.0);
}
