/*
 * Checks the numeric routines for vectors, angles, points and lines, unit scales, tolerances, flat
 * arcs and planes against results worked out by hand. Many tests walk a table of rows, and outputs
 * are often filled first with a number that is no right answer, so a result that was not written
 * shows up. Most of the routines are called on local data alone, but the scale factors and the
 * tolerances are state shared by the whole process. The two tests that change those put the
 * earlier values back at the end, and the scale test also relies on finding the millimetre pair
 * when it starts.
 */
#include <cmath>
#include <vector>

#include "fixtures/vector_checks.h"
#include "numerics/arcseg.h"
#include "numerics/arcvec.h"
#include "numerics/line_plane.h"
#include "numerics/scale.h"
#include "numerics/vec.h"
#include "test_constants.h"

namespace {

using test_constants::kPi;

TEST(Vec3Unitize, ReportsShortVectorsAndKeepsLength) {
  struct Case {
    double v[3];
    double tol;
    int status;
    double length;
    double unit[3];
  };
  // The vector of length 1e-11 appears twice: a tolerance of 1e-10 refuses it, while 0.0 accepts
  // it and gives {1, 0, 0}. The measured length is reported in both cases, but a refused vector
  // has its unit result set to zero.
  const std::vector<Case> cases = {
      {{3, 0, 4}, 1e-10, 0, 5, {0.6, 0, 0.8}},
      {{0, 0, 0}, 1e-10, 1, 0, {0, 0, 0}},
      {{1e-11, 0, 0}, 1e-10, 1, 1e-11, {0, 0, 0}},
      {{1e-11, 0, 0}, 0.0, 0, 1e-11, {1, 0, 0}},
      {{0, -2, 0}, 2.0, 1, 2, {0, 0, 0}},  // equal to the tolerance is too short
  };
  ASSERT_FALSE(cases.empty());
  for (const Case& c : cases) {
    // The nines matter for the refused rows: zeros can be found afterwards only if the call wrote
    // them.
    double len = -1, u[3] = {9, 9, 9};
    EXPECT_EQ(VEC3_unitize(c.v, c.tol, &len, u), c.status);
    EXPECT_NEAR(len, c.length, 1e-15);
    EXPECT_VEC_NEAR(u, c.unit, 1e-15);
  }
  // Input and output are the same array here, so the length has to be complete before the first
  // component is overwritten. The null pointer shows that the length is optional.
  double v[3] = {0, 0, 7};
  EXPECT_EQ(VEC3_unitize(v, 1e-10, nullptr, v), 0);  // in place
  EXPECT_EQ(v[2], 1.0);
  // A NaN compares false with everything, so a plain "length <= tol" would let it through as long
  // enough. The expected 1 requires a test that fails for NaN.
  double nan_v[3] = {NAN, 0, 0}, u[3];
  EXPECT_EQ(VEC3_unitize(nan_v, 1e-10, nullptr, u), 1);
  double w[2] = {3, 4}, wu[2];
  EXPECT_EQ(VEC2_unitize(w, 1e-10, nullptr, wu), 0);
  EXPECT_DOUBLE_EQ(wu[1], 0.8);
}

TEST(Vec3Relations, ParallelAndPerpendicularUseSineAndCosine) {
  // The vectors have different lengths, so a raw dot or cross product compared with the tolerance
  // would give answers that depend on size.
  const double x[3] = {1, 0, 0}, mx[3] = {-5, 0, 0}, y[3] = {0, 2, 0}, zero[3] = {0, 0, 0};
  const double tilt[3] = {1, 1e-6, 0};  // about 1e-6 rad off x
  // Opposite directions count as parallel: the sine between x and mx is 0 although the angle is
  // pi.
  EXPECT_TRUE(VEC3_is_parallel(x, mx, 1e-10));
  EXPECT_TRUE(VEC3_is_parallel(x, tilt, 1e-5));
  EXPECT_FALSE(VEC3_is_parallel(x, tilt, 1e-7));
  // A sine or cosine cannot exceed 1, so a tolerance of 1.0 would accept any pair of real
  // directions. The zero vector must be refused before the comparison.
  EXPECT_FALSE(VEC3_is_parallel(x, zero, 1.0));
  EXPECT_TRUE(VEC3_is_perpendicular(x, y, 1e-10));
  EXPECT_FALSE(VEC3_is_perpendicular(x, tilt, 1e-10));
  EXPECT_FALSE(VEC3_is_perpendicular(zero, y, 1.0));
}

TEST(Vec3AnglesBetween, SignedAboutNormalAndUnsignedWithout) {
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, mx[3] = {-1, 0, 0}, z[3] = {0, 0, 1}, mz[3] = {0, 0, -1};
  // d lies 45 degrees clockwise from x seen from +z. About z that is 2 pi - pi/4 = 7 pi/4; with no
  // normal there is no sense of turning and the plain pi/4 comes back.
  const double d[3] = {1, -1, 0};
  EXPECT_NEAR(VEC3_angle_between(x, y, z), kPi / 2, 1e-15);
  EXPECT_NEAR(VEC3_angle_between(x, y, mz), 3 * kPi / 2, 1e-15);
  EXPECT_NEAR(VEC3_angle_between(x, d, z), 7 * kPi / 4, 1e-15);
  EXPECT_NEAR(VEC3_angle_between(x, d, nullptr), kPi / 4, 1e-15);
  // For opposite vectors the cross product vanishes and cannot supply a sign, yet the answer must
  // still be pi and not 0.
  EXPECT_NEAR(VEC3_angle_between(x, mx, z), kPi, 1e-15);
  EXPECT_EQ(VEC3_angle_between(x, x, z), 0.0);
}

TEST(Vec3Perpendicular, IsUnitAndPerpendicular) {
  // The axis vectors would break a method that crosses with one fixed axis, and the one of length
  // 1e-8 must still give a result of length 1.
  const double vs[][3] = {{0, 0, 1}, {1, 0, 0}, {1, 2, 3}, {-4, 0.5, 0.1}, {0, 1e-8, 0}};
  for (const auto& v : vs) {
    double p[3];
    VEC3_ask_perpendicular(v, p);
    EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0, 1e-14);
    EXPECT_NEAR(p[0] * v[0] + p[1] * v[1] + p[2] * v[2], 0.0, 1e-14);
  }
  // A tolerance of 0 pins down which of the many perpendiculars is chosen: z must give exactly x.
  double p[3];
  const double z[3] = {0, 0, 1};
  VEC3_ask_perpendicular(z, p);
  const double x[3] = {1, 0, 0};
  EXPECT_VEC_NEAR(p, x, 0);
}

TEST(PointLine, FootDistanceAndPolarAngle) {
  const double p[3] = {3, 4, 5}, o[3] = {0, 0, 0}, d[3] = {2, 0, 0}, zero[3] = {0, 0, 0};
  double f[3];
  // The result is the parameter along d, not a distance: p.d / d.d = 6 / 4 = 1.5, and o + 1.5 d =
  // (3, 0, 0) is the foot.
  EXPECT_DOUBLE_EQ(h431(p, o, d, f), 1.5);
  const double want[3] = {3, 0, 0};
  EXPECT_VEC_NEAR(f, want, 1e-15);
  // A direction of no length would divide by zero in that formula; the foot is then the line's own
  // point.
  h431(p, o, zero, f);
  EXPECT_VEC_NEAR(f, o, 0);
  EXPECT_DOUBLE_EQ(h301(p, o), std::sqrt(50.0));
  // y first: (y, x).
  EXPECT_NEAR(h053(1, 0), kPi / 2, 1e-15);
  EXPECT_NEAR(h053(0, -1), kPi, 1e-15);
  // Angles are folded into [0, 2 pi): atan2 would give -pi/2 here, and a full turn is added to
  // reach 3 pi/2.
  EXPECT_NEAR(h053(-1, 0), 3 * kPi / 2, 1e-15);
  EXPECT_NEAR(h053(1, 1), kPi / 4, 1e-15);
  EXPECT_NEAR(h053(-1, 1), 7 * kPi / 4, 1e-15);
  EXPECT_EQ(h053(0, 2), 0.0);
  EXPECT_EQ(h053(0, 0), 0.0);
  EXPECT_TRUE(h805(1e-11));
  EXPECT_FALSE(h805(1e-9));
}

TEST(ScaleFactors, MillimetreDefaultInchAndRejectedInput) {
  // The two factors are reciprocals of each other, and the setter calls below must keep them so.
  EXPECT_DOUBLE_EQ(pxsfac[0], 0.001);
  EXPECT_DOUBLE_EQ(pxsfac[1], 1000.0);
  double kv_wb = 0, wb_kv = 0;
  pxsfac_read_kvwb(&kv_wb, &wb_kv);  // the other order
  EXPECT_DOUBLE_EQ(kv_wb, 1000.0);
  EXPECT_DOUBLE_EQ(wb_kv, 0.001);
  // Part unit 1 selects the inch: 0.0254 and 1 / 0.0254 = 39.37...
  ASSERT_EQ(pxsfac_set_part_units(1), 0);
  EXPECT_DOUBLE_EQ(pxsfac[0], 0.0254);
  EXPECT_NEAR(pxsfac[1], 39.37007874015748, 1e-12);
  EXPECT_EQ(pxsfac_set(0.001, 999.0), 1);  // not reciprocal
  // The product of these two is 1, so the reciprocal check alone would pass them; the sign has to
  // be tested as well.
  EXPECT_EQ(pxsfac_set(-0.001, -1000.0), 1);
  EXPECT_EQ(pxsfac_set_part_units(7), 1);
  EXPECT_DOUBLE_EQ(pxsfac[0], 0.0254);  // unchanged by the rejected calls
  // Restores the millimetre pair, because later code in the same process would otherwise go on
  // working in inches.
  ASSERT_EQ(pxsfac_set(0.001, 1000.0), 0);
  EXPECT_DOUBLE_EQ(pxsfac[1], 1000.0);
}

TEST(Tolerances, SetterKeepsRecordAndAskersInStep) {
  // Kept for the restore further down, since the tolerances are shared by the process.
  const double d0 = TOLER_ask_distance_tol(), a0 = TOLER_ask_angular_tol();
  EXPECT_EQ(d0, srfc1[0]);
  EXPECT_EQ(a0, srfc1[1]);
  // A distance of 0 is refused with status 1, and the stored distance must stay as it was.
  EXPECT_EQ(TOLER_set_tolerances(0.0, 1.0), 1);
  EXPECT_EQ(TOLER_ask_distance_tol(), d0);
  ASSERT_EQ(TOLER_set_tolerances(0.01, 0.1), 0);
  EXPECT_EQ(srfc1[0], 0.01);
  EXPECT_EQ(TOLER_ask_angular_tol(), 0.1);
  // Comes before the comparisons below so that they run against the original tolerances and not
  // 0.01.
  TOLER_set_tolerances(d0, a0);
  EXPECT_LT(EQ_ask_length_tolerance(), TOLER_ask_distance_tol() / 2);
  EXPECT_DOUBLE_EQ(EQ_ask_length_squared_tolerance(), EQ_ask_length_tolerance() * EQ_ask_length_tolerance());
}

TEST(ArcVec, AnglesFromTangentsInEachRange) {
  struct Case {
    double s, c;
    int range;
    double want;
  };
  // Range 360 answers in [0, 360) and range 180 gives negative angles below the axis, so sine -1
  // is 270 or -90. Range 90 folds into the first quadrant: (1, -1) is 135 degrees and (-1, -1) is
  // 225, and both become 45. With sine and cosine both 0 the answer is 0.
  const std::vector<Case> cases = {
      {-1, 0, 360, 270}, {-1, 0, 180, -90}, {0, -1, 180, 180}, {1, -1, 90, 45},
      {-1, -1, 90, 45},  {0, 1, 360, 0},    {0, 0, 360, 0},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_NEAR(ARC_SPLINE_ask_angle_from_tan(cases[i].s, cases[i].c, cases[i].range), cases[i].want, 1e-12) << i;
  // The raw angle is a tiny negative number, and adding 360 to it rounds to exactly 360.0, which
  // is outside the range. The wrap needs a further check for that.
  const double tiny = ARC_SPLINE_ask_angle_from_tan(-1e-300, 1, 360);
  EXPECT_TRUE(tiny >= 0.0 && tiny < 360.0);
}

TEST(ArcVec, ProjectionRotationSignAndSegmentDistance) {
  double v[3] = {1, 2, 3};
  const double z[3] = {0, 0, 1};
  // The part along z is removed and the rest is made unit length: (1, 2, 3) becomes (1, 2, 0) /
  // sqrt(5).
  ARC_SPLINE_adjust_vec_on_pln(1, z, v);
  const double want[3] = {1 / std::sqrt(5.0), 2 / std::sqrt(5.0), 0};
  EXPECT_VEC_NEAR(v, want, 1e-15);
  // A vector along the normal has nothing left after the projection, so no unit vector exists and
  // the status is 1.
  double up[3] = {0, 0, 2};
  EXPECT_EQ(ARC_SPLINE_adjust_vec_on_pln(1, z, up), 1);
  const double x[3] = {1, 0, 0};
  double r[3];
  // The angle is in degrees and follows the right-hand rule: 90 about z takes x to y.
  ARC_SPLINE_rotate_vector_around_axis(x, z, 90.0, 0, r);
  const double y[3] = {0, 1, 0};
  EXPECT_VEC_NEAR(r, y, 1e-15);
  // The second argument is a dead band around zero: -0.1 is outside 0.05 and keeps its sign, 0.04
  // is inside and counts as 0.
  EXPECT_EQ(ARC_SPLINE_ask_sign_of_var(-0.1, 0.05), -1);
  EXPECT_EQ(ARC_SPLINE_ask_sign_of_var(0.04, 0.05), 0);
}

TEST(ArcVec, DistanceToSegmentSideAndFoot) {
  const double a[2] = {0, 0}, b[2] = {10, 0};
  struct Case {
    const char* what;
    double point[2];
    double dist;
    int side;
    double foot;  // distance of the nearest segment point from a
  };
  // The side is 1 to the left of a towards b and -1 to the right, taken from the endless line even
  // when the nearest point is an end. For {13, -4} the nearest point is b: sqrt(9 + 16) = 5, foot
  // 10. Within the tolerance the side becomes 0, but the distance is still reported as 1e-9.
  const Case cases[] = {
      {"left, inside", {5, 2}, 2.0, 1, 5.0},
      {"right, beyond b", {13, -4}, 5.0, -1, 10.0},
      {"before a", {-3, 4}, 5.0, 1, 0.0},
      {"on the line within tol", {4, 1e-9}, 1e-9, 0, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 0 is a valid answer for both side and foot, so neither can start from it.
    int side = 9;
    double foot = -1;
    EXPECT_NEAR(ARC_SPLINE_ask_dist_pt_to_line_seg_2d(c.point, a, b, 1e-6, 1, &side, &foot), c.dist, 1e-15);
    EXPECT_EQ(side, c.side);
    EXPECT_NEAR(foot, c.foot, 1e-15);
    // Mode 0 leaves the foot alone and answers the same distance and side.
    double keep = -1;
    side = 9;
    EXPECT_NEAR(ARC_SPLINE_ask_dist_pt_to_line_seg_2d(c.point, a, b, 1e-6, 0, &side, &keep), c.dist, 1e-15);
    EXPECT_EQ(side, c.side);
    EXPECT_EQ(keep, -1);
  }
  // The foot is a length along a slanted segment, not a fraction of it.
  const double s0[2] = {1, 1}, s1[2] = {4, 5}, p[2] = {4, 1};  // |s1 - s0| = 5
  double foot = -1;
  // p - s0 = (3, 0) and the unit direction is (0.6, 0.8), so the foot is 3 * 0.6 = 1.8 and the
  // distance 3 * 0.8 = 2.4. A fraction would be 0.36. The side may be null.
  EXPECT_NEAR(ARC_SPLINE_ask_dist_pt_to_line_seg_2d(p, s0, s1, 1e-9, 1, nullptr, &foot), 2.4, 1e-15);
  EXPECT_NEAR(foot, 1.8, 1e-15);
  // A segment of no length: the distance to its point, foot 0, side 0.
  int side = 9;
  EXPECT_NEAR(ARC_SPLINE_ask_dist_pt_to_line_seg_2d(p, s0, s0, 1e-9, 1, &side, &foot), 3.0, 1e-15);
  EXPECT_EQ(foot, 0.0);
  EXPECT_EQ(side, 0);
}

TEST(ArcVec, InscribedAngleClassifiesCorners) {
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, my[3] = {0, -1, 0}, z[3] = {0, 0, 1};
  // A turn of 1e-5 radians, about 0.0006 degrees, which must still pass as straight under 0.001.
  const double slight[3] = {1, 1e-5, 0};
  double angle = 0;
  // The angle is the one inside the corner, so going straight on gives 180 and not 0. The answer
  // is -1 for straight, 1 for a left turn about the normal, 0 for a right turn, and 2 when no
  // normal is given to tell left from right.
  EXPECT_EQ(ARC_SPLINE_ask_inscribed_angle_and_type(x, x, z, 0, 0.001, &angle), -1);
  EXPECT_DOUBLE_EQ(angle, 180.0);
  EXPECT_EQ(ARC_SPLINE_ask_inscribed_angle_and_type(x, slight, z, 0, 0.001, &angle), -1);
  EXPECT_EQ(ARC_SPLINE_ask_inscribed_angle_and_type(x, y, z, 0, 0.001, &angle), 1);
  EXPECT_NEAR(angle, 90.0, 1e-12);
  EXPECT_EQ(ARC_SPLINE_ask_inscribed_angle_and_type(x, my, z, 0, 0.001, &angle), 0);
  EXPECT_EQ(ARC_SPLINE_ask_inscribed_angle_and_type(x, y, nullptr, 0, 0.001, &angle), 2);
}


TEST(ArcSplineVectors, CollinearityOfThreePoints) {
  struct Case {
    double p[3][3];
    int answer, which;
  };
  // A distance, then an angle in degrees. Meeting either one is enough: the third row is five
  // times over the distance but is accepted for its small turn.
  const double tol[2] = {0.01, 1.0};
  const Case cases[] = {
      {{{0, 0, 0}, {1, 0.005, 0}, {2, 0, 0}}, 1, 1},    // the middle within the distance of the line
      {{{2, 0, 0}, {0, 0, 0}, {1, 0, 3e-3}}, 1, 2},     // the middle is the one opposite the longest chord
      {{{0, 0, 0}, {10, 0.05, 0}, {20, 0, 0}}, 1, 1},   // off by 0.05, turning by 0.57 degrees
      {{{0, 0, 0}, {10, 0.1, 0}, {20, 0, 0}}, 0, 1},   // off by 0.1, turning by 1.15 degrees
      {{{0, 0, 0}, {1, 0.2, 0}, {2, 0, 0}}, 0, 1},
      {{{1, 0.2, 0}, {0, 0, 0}, {3, 0, 0}}, 0, 0},
      {{{0, 0, 0}, {0.005, 0, 0}, {2, 5, 0}}, 2, 1},    // two points coincide
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // 7 is no index of a point, so the check on each row proves that the index was written, also
    // when the answer is 0 or 2.
    int which = 7;
    EXPECT_EQ(ARC_SPLINE_ask_3pts_collinearity_3d(c.p[0], c.p[1], c.p[2], tol, &which), c.answer) << i;
    EXPECT_EQ(which, c.which) << i;
  }
}

TEST(ArcSplineVectors, BisectorOfTheInscribedAngle) {
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1}, at[3] = {3, 4, 5};
  const double h = std::sqrt(0.5);
  struct Case {
    const double *left, *right, *normal;
    int answer;
    double angle, plane_normal[3];
  };
  const double tilted[3] = {0, 1, 0.5};  // taken into the plane normal to z
  // The normal points against the sum of the two directions: x + y gives (-h, -h, 0). Swapping
  // left and right leaves that sum alone. The angle here is the one between the directions, so a
  // straight pass has 0.
  const Case cases[] = {
      {x, y, z, 1, 90, {-h, -h, 0}},
      {x, tilted, z, 1, 90, {-h, -h, 0}},
      {y, x, z, 1, 90, {-h, -h, 0}},  // the other way about z: the same bisecting plane
      {x, x, z, -1, 0, {-1, 0, 0}},  // a straight pass: the normal is -left
      {x, x, nullptr, -1, 0, {-1, 0, 0}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The plane is stored as a point followed by a unit normal.
    double plane[6], angle = -1;
    EXPECT_EQ(ARC_SPLINE_ask_bisector_of_inscribed_angle(c.left, c.right, at, c.normal, 0.5, plane, &angle), c.answer)
        << i;
    EXPECT_NEAR(angle, c.angle, 1e-12) << i;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(plane[k], at[k]) << i;
      EXPECT_NEAR(plane[3 + k], c.plane_normal[k], 1e-12) << i << " " << k;
    }
  }
  const double zero[3] = {0, 0, 0};
  double angle = -1;
  // A zero direction answers 1 like an ordinary corner; the angle going from -1 to 0 tells the two
  // apart. The plane may be null.
  EXPECT_EQ(ARC_SPLINE_ask_bisector_of_inscribed_angle(zero, y, at, z, 0.5, nullptr, &angle), 1);
  EXPECT_EQ(angle, 0);
}

TEST(ArcSplineVectors, VectorsTakeOnlyTheRotationOfAMotion) {
  // A quarter turn about z followed by a shift: rows are the axis images.
  const double m[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
  // With rows as axis images the result is 2 * (0, 1, 0) + 3 * (0, 0, 1) = (0, 2, 3). Adding the
  // shift by mistake would give (5, 8, 10).
  const double v[3] = {2, 0, 3};
  double out[3];
  ARC_SPLINE_transform_vec_3d(v, m, 0, out);
  EXPECT_NEAR(out[0], 0, 1e-15);
  EXPECT_NEAR(out[1], 2, 1e-15);
  EXPECT_NEAR(out[2], 3, 1e-15);
  double in_place[3] = {2, 0, 3};
  // The flag 1 also makes the result unit length, by sqrt(4 + 9). As input and output are one
  // array, writing the first component early would lose the 2 that the second one needs.
  ARC_SPLINE_transform_vec_3d(in_place, m, 1, in_place);
  EXPECT_NEAR(in_place[1], 2 / std::sqrt(13.0), 1e-15);
  EXPECT_NEAR(in_place[2], 3 / std::sqrt(13.0), 1e-15);
}

TEST(ArcSplineCircles, CircleThroughThreePlanePoints) {
  const double tol[2] = {1e-6, 0.01};
  struct Case {
    double p1[2], p2[2], p3[2];
    int status, orientation;
    // The orientation is 1 when the three points run counter-clockwise and -1 when clockwise, so
    // reversing the points flips the sign and keeps the circle.
    double centre[2], radius;
  } cases[] = {
      {{1, 0}, {0, 1}, {-1, 0}, 0, 1, {0, 0}, 1},
      {{-1, 0}, {0, 1}, {1, 0}, 0, -1, {0, 0}, 1},
      {{3, 1}, {1, 3}, {3, 5}, 0, -1, {3, 3}, 2},
      {{0, 0}, {1, 0}, {2, 0}, 1, 0, {0, 0}, 0},         // collinear
      {{0, 0}, {1, 1e-7}, {2, 0}, 1, 0, {0, 0}, 0},      // within the distance of the chord
      {{0, 0}, {1e-7, 0}, {2, 1}, 1, 0, {0, 0}, 0},      // two points coincide
  };
  for (const Case& c : cases) {
    ARC_SPLINE_1_seg_2d_s circle;
    int status = -1;
    ARC_SPLINE_cre_circle_thru_3_points_2d(c.p1, c.p2, c.p3, tol, &circle, &status);
    EXPECT_EQ(status, c.status);
    // The circle starts uninitialised and a failed call is not expected to fill it, so its fields
    // are read after success alone.
    if (status != 0) continue;
    EXPECT_EQ(circle.type, 1);
    EXPECT_EQ(circle.orientation, c.orientation);
    EXPECT_NEAR(circle.center[0], c.centre[0], 1e-12);
    EXPECT_NEAR(circle.center[1], c.centre[1], 1e-12);
    EXPECT_NEAR(circle.radius_or_length, c.radius, 1e-12);
    EXPECT_NEAR(circle.start_pt[0], c.p1[0], 1e-12);
    EXPECT_NEAR(circle.start_pt[1], c.p1[1], 1e-12);
  }
}

TEST(ArcSplineCircles, CirclesThroughTwoPointsTangentToALine) {
  const double tol[2] = {1e-9, 0.01};
  const double origin[2] = {0, 0}, x[2] = {2, 0};
  struct Case {
    double p[2], q[2];
    int status, count;
    // Where there are two circles the smaller comes first. For (1, 1) and (3, 3) the centres lie
    // on x + y = 4 above the touching points x = +-sqrt(6), hence the radii 4 -+ sqrt(6). Two
    // points on the line itself are no error: status 0 with a count of 0.
    double radius[2];
  } cases[] = {
      {{0, 0}, {1, 1}, 0, 1, {1, 0}},                 // p is the touching point
      {{1, -1}, {0, 0}, 0, 1, {1, 0}},                // q is, below the line
      {{-1, 1}, {1, 1}, 0, 1, {1, 0}},                // the chord along the line
      {{0, 1}, {0, 3}, 0, 2, {2, 2}},                 // two touching points at -+sqrt(3)
      {{1, 1}, {3, 3}, 0, 2, {4 - std::sqrt(6.0), 4 + std::sqrt(6.0)}},  // tangent length sqrt(6) from (0, 0)
      {{0, 1}, {0, -1}, 1, 0, {0, 0}},                // on both sides
      {{0, 1}, {0, 1}, 1, 0, {0, 0}},                 // coincident
      {{0, 0}, {5, 0}, 0, 0, {0, 0}},                 // both on the line
  };
  for (const Case& c : cases) {
    ARC_SPLINE_1_seg_2d_s circles[2];
    int count = -1, status = -1;
    ARC_SPLINE_cre_circle_thru_2_points_tangent_to_line(c.p, c.q, origin, x, tol, &count, circles, &status);
    EXPECT_EQ(status, c.status);
    // Stops the test on a wrong count, because the loop below uses it to index an array of two.
    ASSERT_EQ(count, c.count);
    for (int i = 0; i < count; ++i) {
      const ARC_SPLINE_1_seg_2d_s& k = circles[i];
      EXPECT_NEAR(k.radius_or_length, c.radius[i], 1e-9);
      EXPECT_NEAR(std::hypot(c.p[0] - k.center[0], c.p[1] - k.center[1]), k.radius_or_length, 1e-9);
      EXPECT_NEAR(std::hypot(c.q[0] - k.center[0], c.q[1] - k.center[1]), k.radius_or_length, 1e-9);
      // The absolute value is needed for the second row, whose centre (0, -1) lies below the line.
      EXPECT_NEAR(std::fabs(k.center[1]), k.radius_or_length, 1e-9);  // touches the line
      EXPECT_NEAR(k.start_pt[1], 0.0, 1e-12);
    }
  }
}

}  // namespace

// The line through two points against a plane: the meeting point and its
// parameter (also beyond the two points), a parallel line, and bad input
// that leaves the outputs alone.
TEST(LinePlane, MeetsParallelAndRefuses) {
  const double origin[3] = {0, 0, 0}, up[3] = {0, 0, 2};
  // b - a = (1, 0, -2), so the height 10 - 2t reaches 0 at t = 5, giving the point (6, 2, 0). The
  // normal has length 2, which must not affect t.
  const double a[3] = {1, 2, 10}, b[3] = {2, 2, 8};
  int status = 0;
  double point[3] = {7, 7, 7}, t = 7;
  h633(a, b, origin, up, &status, point, &t);
  EXPECT_EQ(status, H633_meets);
  EXPECT_NEAR(t, 5.0, 1e-15);
  EXPECT_NEAR(point[0], 6.0, 1e-14);
  EXPECT_NEAR(point[2], 0.0, 1e-14);
  const double c[3] = {5, 2, 10};
  const double same[3] = {1, 2, 10}, zero[3] = {0, 0, 0};
  const struct {
    const double* end;
    const double* normal;
    int status;
  } others[] = {{c, up, H633_parallel}, {same, up, H633_bad_input}, {b, zero, H633_bad_input}};
  for (const auto& o : others) {
    // Refilled for each row, so that a write by one call cannot be hidden by the row before.
    point[0] = t = 7;
    h633(a, o.end, origin, o.normal, &status, point, &t);
    EXPECT_EQ(status, o.status);
    EXPECT_EQ(point[0], 7.0);
    EXPECT_EQ(t, 7.0);
  }
}
