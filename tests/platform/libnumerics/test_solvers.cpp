/*
 * Tests the geometric solvers for planes: through three points, fitted to a point set, cut by a
 * line, compared as records, and tangent to cylinders, spheres and cones. Small vector helpers at
 * the top measure distances independently of the solvers, so that tangency can be checked as
 * geometry and not only against fixed numbers. The solvers report through status codes whose
 * meaning differs from one to the next. Outputs are often filled with marker values beforehand,
 * which shows whether a refusing call wrote to them.
 */
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "fixtures/vector_checks.h"
#include "numerics/mtx3.h"
#include "numerics/plane.h"
#include "numerics/tangent.h"
#include "test_constants.h"

namespace {

using test_constants::kPi;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void sub(const double* a, const double* b, double* o) {
  for (int i = 0; i < 3; ++i) o[i] = a[i] - b[i];
}
// Uses Pythagoras: the squared distance to c less the squared part along the axis, which must be a
// unit vector. For p = (3, 4, 7), c at the origin and the z axis this is 74 - 49 = 25, so the
// distance is 5. The clamp keeps rounding for points on the axis from handing sqrt a negative
// number.
double dist_to_axis(const double* p, const double* c, const double* unit_axis) {
  double w[3];
  sub(p, c, w);
  const double h = dot(w, unit_axis);
  return std::sqrt(std::max(0.0, dot(w, w) - h * h));
}
// Signed distance of x from the plane (q, n).
double side(const double* q, const double* n, const double* x) {
  // The result is a true distance only for a unit n, and is positive on the side n points to.
  double w[3];
  sub(x, q, w);
  return dot(w, n);
}

TEST(PlaneThroughThreePoints, FrameOriginAndDegenerateInput) {
  const double a[3] = {1, 1, 1}, b[3] = {3, 1, 1}, c[3] = {1, 4, 1};
  double frame[9], origin[3];
  int status = 0;
  // The origin is a, X runs towards b, and Z follows (b - a) x (c - a) = (2, 0, 0) x (0, 3, 0),
  // which points along +z. The frame is therefore the identity.
  v6043(a, b, c, frame, origin, &status);
  ASSERT_EQ(status, 1);
  EXPECT_TRUE(MTX3_is_identity(frame));
  EXPECT_VEC_NEAR(origin, a, 0);
  // Clockwise order turns the normal over.
  v6043(a, c, b, frame, origin, &status);
  const double mz[3] = {0, 0, -1};
  EXPECT_VEC_NEAR(frame + 6, mz, 1e-15);
  // d lies on the line through a and b. tilted misses that line by only 1e-12, which still has to
  // count as collinear.
  const double d[3] = {5, 1, 1}, tilted[3] = {2, 1 + 1e-12, 1};
  struct Bad {
    const double *p, *q, *r;
  };
  for (const Bad& bad : {Bad{a, a, c}, Bad{a, b, d}, Bad{a, c, c}, Bad{a, b, tilted}}) {
    double f[9] = {7}, o[3] = {7, 7, 7};
    // Reset before each call so that a 2 left over from the previous case cannot pass.
    status = 0;
    v6043(bad.p, bad.q, bad.r, f, o, &status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(o[0], 7);
  }
}

TEST(PointSetPlane, PlaneLineOrNone) {
  // Four points of the plane x + y = 2, then the same with one lifted off it.
  const double flat[12] = {2, 0, 0, 0, 2, 0, 2, 0, 5, 1, 1, 3};
  double n[3] = {7, 7, 7};
  ASSERT_EQ(PLN3_fit_points(4, flat, 1e-9, n), 1);
  const double r2 = std::sqrt(0.5);
  // The first point is (2, 0, 0) and the farthest from it is (2, 0, 5). Crossing (0, 0, 5) with
  // (-2, 2, 0) gives (-10, -10, 0), which fixes the sign of the normal.
  const double want[3] = {-r2, -r2, 0};  // (far - first) x (off-line - first)
  EXPECT_VEC_NEAR(n, want, 1e-15);
  // Corners of a square alternately 0.9 above and below z = 0: no plane
  // through three of them holds the fourth within 1, the least-squares plane
  // z = 0 holds all four.
  const double rocking[12] = {0, 0, 0.9, 10, 0, -0.9, 10, 10, 0.9, 0, 10, -0.9};
  // The plane through the first three corners misses the fourth by about 3.5, so this answer
  // depends on the least-squares fit.
  ASSERT_EQ(PLN3_fit_points(4, rocking, 1.0, n), 1);
  const double down[3] = {0, 0, -1};  // (far - first) x (off-line - first)
  EXPECT_VEC_NEAR(n, down, 1e-12);
  // The corners stand 0.9 away from the fitted plane, more than the tolerance of 0.8, so no plane
  // is reported.
  EXPECT_EQ(PLN3_fit_points(4, rocking, 0.8, n), 0);
  struct Case {
    const char* what;
    std::vector<double> points;
    double tol;
    int answer;
  };
  // Answer 1 means a plane, 0 means that none fits, and 2 means that the points do not determine
  // one because they lie on a line, coincide or are absent. Moving one coordinate by 1e-6 lifts
  // that point about 7e-7 off the plane x + y = 2, which fails at 1e-9 and passes at 1e-5.
  const Case cases[] = {
      {"off the plane by 1e-6", {2, 0, 0, 0, 2, 0, 2, 0, 5, 1, 1 + 1e-6, 3}, 1e-9, 0},
      {"within the tolerance", {2, 0, 0, 0, 2, 0, 2, 0, 5, 1, 1 + 1e-6, 3}, 1e-5, 1},
      {"on a line", {0, 0, 0, 1, 1, 1, 3, 3, 3}, 1e-9, 2},
      {"within tol of a line", {0, 0, 0, 10, 0, 0, 5, 1e-7, 0}, 1e-6, 2},
      {"one point", {4, 5, 6}, 1e-9, 2},
      {"none", {}, 1e-9, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double m[3] = {7, 7, 7};
    EXPECT_EQ(PLN3_fit_points(static_cast<int>(c.points.size() / 3), c.points.data(), c.tol, m), c.answer);
    if (c.answer != 1) {
      EXPECT_EQ(m[0], 7);
    }
  }
}

TEST(LinePlaneIntersection, AnswersOfEveryCase) {
  // Plane z = 10 given by a point and a normal that is not unit.
  const double origin[3] = {5, -3, 10}, normal[3] = {0, 0, 2};
  struct Case {
    const char* what;
    double point[3], dir[3];
    int answer;
    double out[3];  // the untouched marker (7, 7, 7) when no point is written
  };
  // Answer 2 is a single crossing, 3 a line inside the plane, 1 a parallel line off it, and 0 a
  // direction or normal of zero length. In the slanted case the step is (10 - 3) * 2 / (1 * 2) =
  // 7, so the normal's length cancels and the hit is (1 + 7, 2, 3 + 7) = (8, 2, 10). A negative
  // step is as valid as a positive one, since the line runs both ways.
  const Case cases[] = {
      {"ahead", {1, 2, 3}, {0, 0, 1}, 2, {1, 2, 10}},
      {"behind the point: still reported", {1, 2, 3}, {0, 0, -1}, 2, {1, 2, 10}},
      {"slanted", {1, 2, 3}, {1, 0, 1}, 2, {8, 2, 10}},
      {"crossing at the point itself", {4, 4, 10}, {0, 1, 1}, 2, {4, 4, 10}},
      {"line in the plane: the point", {4, 4, 10}, {1, 0, 0}, 3, {4, 4, 10}},
      {"parallel, off the plane", {1, 2, 3}, {1, 0, 0}, 1, {7, 7, 7}},
      {"zero direction", {1, 2, 3}, {0, 0, 0}, 0, {7, 7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double out[3] = {7, 7, 7};
    int answer = -1;
    h635(c.point, c.dir, origin, normal, &answer, out);
    EXPECT_EQ(answer, c.answer);
    EXPECT_VEC_NEAR(out, c.out, 1e-14);
  }
  const double zero[3] = {0, 0, 0}, p[3] = {1, 2, 3}, up[3] = {0, 0, 1};
  double out[3] = {7, 7, 7};
  int answer = -1;
  h635(p, up, origin, zero, &answer, out);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(out[0], 7);
  // The output may be the point's own storage.
  double q[3] = {1, 2, 3};
  h635(q, up, origin, normal, &answer, q);
  EXPECT_EQ(answer, 2);
  const double hit[3] = {1, 2, 10};
  EXPECT_VEC_NEAR(q, hit, 1e-15);
  // The foot of the perpendicular from the origin, as callers build it.
  const double o[3] = {0, 0, 0}, tilted_n[3] = {1, 1, 0}, on[3] = {2, 0, 0};
  // The step is (2 * 1) / (1 + 1) = 1 along the unnormalised normal, which leads to (1, 1, 0).
  h635(o, tilted_n, on, tilted_n, &answer, out);
  EXPECT_EQ(answer, 2);
  const double foot[3] = {1, 1, 0};
  EXPECT_VEC_NEAR(out, foot, 1e-15);
}

TEST(PlaneRecords, EqualityIgnoresOrientationAndPointTest) {
  // A plane record is a point followed by a normal. rev describes the same plane as p through
  // another of its points and with the opposite normal.
  const double p[6] = {0, 0, 0, 0, 0, 1}, rev[6] = {5, -3, 0, 0, 0, -1}, lifted[6] = {0, 0, 0.1, 0, 0, 1};
  const double tilted[6] = {0, 0, 0, 0, 0.001, 1};
  EXPECT_TRUE(PLN3_is_equal(p, rev, 1e-6, 1e-10));
  EXPECT_FALSE(PLN3_is_equal(p, lifted, 0.01, 1e-10));
  EXPECT_TRUE(PLN3_is_equal(p, lifted, 0.2, 1e-10));
  EXPECT_FALSE(PLN3_is_equal(p, tilted, 1e-6, 1e-10));
  const double pt[3] = {100, 100, 0.004}, zero_n[6] = {0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(PLN3_is_point_on_plane(p, pt, 0.005));
  EXPECT_FALSE(PLN3_is_point_on_plane(p, pt, 0.003));
  // Without a normal there is no plane to lie on, so the answer is false however wide the
  // tolerance.
  EXPECT_FALSE(PLN3_is_point_on_plane(zero_n, pt, 1.0));
}

// A face is seven numbers: a point, an axis direction and a radius. code gives the kind of the
// second face, 1 for a cylinder and 2 for a sphere; the first is a cylinder throughout. Status 1
// comes with solutions, 2 means that no common tangent plane exists, and 3 marks input that the
// solver does not answer.
struct TwoFaceCase {
  const char* name;
  int code;
  double first[7];
  double second[7];
  int status;
  int count;
  int outer;  // how many of the solutions leave both faces on one side
};

// GoogleTest finds this overload by its name and prints the case name in messages instead of the
// raw bytes of the struct.
void PrintTo(const TwoFaceCase& c, std::ostream* os) { *os << c.name; }

class CommonTangentPlanes : public ::testing::TestWithParam<TwoFaceCase> {};

TEST_P(CommonTangentPlanes, EverySolutionTouchesBothFaces) {
  const TwoFaceCase& c = GetParam();
  int count = -1, status = 0;
  // Four solutions of three coordinates each are the most that the cases here expect.
  double points[12], normals[12];
  v6049(c.first, c.code, c.second, &count, points, normals, &status);
  ASSERT_EQ(status, c.status);
  ASSERT_EQ(count, c.count);
  double a1[3] = {c.first[3], c.first[4], c.first[5]};
  const double l = std::sqrt(dot(a1, a1));
  // dist_to_axis needs a unit axis, but a case may give any length. With the zero axis this
  // division yields NaN, which goes unread because count is then 0.
  for (double& x : a1) x /= l;
  int outer = 0;
  for (int i = 0; i < count; ++i) {
    const double* q = points + 3 * i;
    const double* n = normals + 3 * i;
    EXPECT_NEAR(dot(n, n), 1.0, 1e-14);
    EXPECT_NEAR(dot(n, a1), 0.0, 1e-12);
    EXPECT_NEAR(dist_to_axis(q, c.first, a1), c.first[6], 1e-12) << "point on the first face";
    // Both values are signed distances from the tangent plane, and their sizes must equal the
    // radii. The first axis always lies behind the normal; a negative s2 puts the second face on
    // that same side, which makes the plane an outer one.
    const double s1 = side(q, n, c.first), s2 = side(q, n, c.second);
    EXPECT_NEAR(std::fabs(s1), c.first[6], 1e-12);
    EXPECT_NEAR(std::fabs(s2), c.second[6], 1e-12);
    EXPECT_LT(s1, 0.0) << "normal points away from the first axis";
    if (s2 < 1e-9) ++outer;
  }
  EXPECT_EQ(outer, c.outer);
}

// For parallel axes the count follows from the axis distance d and the radii. With radii 1 and 2,
// d = 10 gives two outer and two inner planes, d = 3 merges the inner pair into one, and d = 2
// leaves just the outer pair. A d below the difference of the radii gives none, as in "inside"
// with 0.5 < 2. Skew cylinders have a common tangent plane only when d equals a sum or difference
// of the radii, here 3 = 1 + 2. The shift along the axis and the axis length play no part.
INSTANTIATE_TEST_SUITE_P(
    Faces, CommonTangentPlanes,
    ::testing::Values(
        TwoFaceCase{"separate", 1, {0, 0, 0, 0, 0, 1, 1}, {10, 0, 5, 0, 0, -3, 2}, 1, 4, 2},
        TwoFaceCase{"touching", 1, {0, 0, 0, 0, 0, 1, 1}, {3, 0, 0, 0, 0, 1, 2}, 1, 3, 2},
        TwoFaceCase{"crossing", 1, {0, 0, 0, 0, 0, 1, 1}, {2, 0, 0, 0, 0, 1, 2}, 1, 2, 2},
        TwoFaceCase{"equal radii", 1, {0, 0, 0, 0, 0, 1, 1}, {0, 4, 0, 0, 0, 1, 1}, 1, 4, 2},
        TwoFaceCase{"inside", 1, {0, 0, 0, 0, 0, 1, 1}, {0.5, 0, 0, 0, 0, 1, 3}, 2, 0, 0},
        TwoFaceCase{"concentric", 1, {0, 0, 0, 0, 0, 1, 1}, {0, 0, 9, 0, 0, 1, 2}, 2, 0, 0},
        TwoFaceCase{"coincident", 1, {0, 0, 0, 0, 0, 1, 1}, {0, 0, 9, 0, 0, 1, 1}, 3, 0, 0},
        TwoFaceCase{"skew apart", 1, {0, 0, 0, 0, 0, 1, 1}, {0, 5, 0, 1, 0, 0, 2}, 3, 0, 0},
        TwoFaceCase{"skew touching", 1, {0, 0, 0, 0, 0, 1, 1}, {0, 3, 0, 1, 0, 0, 2}, 1, 1, 0},
        TwoFaceCase{"sphere", 2, {0, 0, 0, 0, 0, 1, 1}, {5, 0, 7, 1, 0, 0, 1}, 1, 4, 2},
        TwoFaceCase{"sphere in cylinder", 2, {0, 0, 0, 0, 0, 1, 3}, {1, 0, 7, 1, 0, 0, 1}, 2, 0, 0},
        TwoFaceCase{"zero radius", 1, {0, 0, 0, 0, 0, 1, 0}, {4, 0, 0, 0, 0, 1, 1}, 3, 0, 0},
        TwoFaceCase{"zero axis", 1, {0, 0, 0, 0, 0, 0, 1}, {4, 0, 0, 0, 0, 1, 1}, 3, 0, 0},
        TwoFaceCase{"bad code", 5, {0, 0, 0, 0, 0, 1, 1}, {4, 0, 0, 0, 0, 1, 1}, 3, 0, 0}),
    [](const ::testing::TestParamInfo<TwoFaceCase>& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so spaces are
      // replaced. The names must also stay distinct.
      std::string s = info.param.name;
      for (char& ch : s)
        if (ch == ' ') ch = '_';
      return s;
    });

TEST(CommonTangentPlanesOrder, OuterPairThenInnerPairCounterClockwiseFirst) {
  // A plane touching the first cylinder satisfies n . x = 1, and the second axis must lie 2 behind
  // or 2 in front of it. That makes 10 cos either -1 or 3, so the normals have x = -0.1 or 0.3,
  // and y is plus or minus the root of 1 - x * x.
  const double first[7] = {0, 0, 0, 0, 0, 1, 1}, second[7] = {10, 0, 0, 0, 0, 1, 2};
  int count = 0, status = 0;
  double points[12], normals[12];
  v6049(first, 1, second, &count, points, normals, &status);
  ASSERT_EQ(count, 4);
  // Outer: 10 cos = 1 - 2; inner: 10 cos = 1 + 2; sine sign alternates.
  const double want[4][3] = {{-0.1, std::sqrt(0.99), 0},
                             {-0.1, -std::sqrt(0.99), 0},
                             {0.3, std::sqrt(0.91), 0},
                             {0.3, -std::sqrt(0.91), 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_VEC_NEAR(normals + 3 * i, want[i], 1e-15);
    EXPECT_VEC_NEAR(points + 3 * i, want[i], 1e-15);  // radius 1 at the origin's height
  }
}

TEST(PointTangentPlanes, CylinderAndConeClosedForms) {
  // The eight numbers are a point, an axis of any length, a radius and a half-angle, the last one
  // being 0 for the cylinder.
  const double cyl[8] = {0, 0, 0, 0, 0, 2, 1, 0};
  const double q[3] = {2, 0, 5};
  int count = 0, status = 0;
  double points[12], normals[12];
  v6057(q, 1, cyl, &count, points, normals, &status);
  ASSERT_EQ(status, 1);
  ASSERT_EQ(count, 2);
  // The normal makes an angle with cosine radius / distance = 1 / 2 with the direction to q. The
  // contact point is reported at q's own height along the axis, 5.
  const double n0[3] = {0.5, std::sqrt(0.75), 0}, p0[3] = {0.5, std::sqrt(0.75), 5};
  EXPECT_VEC_NEAR(normals, n0, 1e-15);
  EXPECT_VEC_NEAR(points, p0, 1e-15);
  EXPECT_LT(normals[4], 0.0);
  // A point on the surface has a single tangent plane, and the contact is the point itself.
  const double on[3] = {0, 1, -4};
  v6057(on, 1, cyl, &count, points, normals, &status);
  ASSERT_EQ(count, 1);
  EXPECT_VEC_NEAR(points, on, 1e-15);

  // Cone with its apex at the origin, 45 degrees, widening along +z.
  const double cone[8] = {0, 0, 1, 0, 0, 1, 1, kPi / 4};
  const double apex[3] = {0, 0, 0}, z[3] = {0, 0, 1};
  // The first three points lie outside the cone, one of them below the apex where 1 > 0.5 still
  // keeps it clear of the mirrored half. The last lies on the surface and has one plane.
  const double qs[][3] = {{2, 0, 0}, {3, 1, 1}, {1, 0, -0.5}, {1, 0, 1}};
  const int counts[] = {2, 2, 2, 1};
  for (int k = 0; k < 4; ++k) {
    v6057(qs[k], 2, cone, &count, points, normals, &status);
    ASSERT_EQ(status, 1) << k;
    ASSERT_EQ(count, counts[k]) << k;
    for (int i = 0; i < count; ++i) {
      const double* p = points + 3 * i;
      const double* n = normals + 3 * i;
      EXPECT_NEAR(side(p, n, qs[k]), 0.0, 1e-12) << "holds the point";
      EXPECT_NEAR(side(p, n, apex), 0.0, 1e-12) << "holds the apex";
      EXPECT_NEAR(dot(n, z), -std::sqrt(0.5), 1e-12) << "leans by the half-angle";
      EXPECT_NEAR(dist_to_axis(p, apex, z), std::fabs(p[2]), 1e-12) << "contact on the cone";
    }
  }
}

TEST(PointTangentPlanes, FailuresGiveStatusTwo) {
  const double cyl[8] = {0, 0, 0, 0, 0, 1, 1, 0}, cone[8] = {0, 0, 1, 0, 0, 1, 1, kPi / 4};
  const double flat_cone[8] = {0, 0, 1, 0, 0, 1, 1, kPi / 2}, no_axis[8] = {0, 0, 0, 0, 0, 0, 1, 0};
  // far_in sits below the apex inside the mirrored half of the cone, since its distance 1 from the
  // axis is less than 3, so no tangent plane passes through it.
  const double inside[3] = {0.5, 0, 0}, axis_pt[3] = {0, 0, 3}, apex[3] = {0, 0, 0}, far_in[3] = {1, 0, -3};
  const double outside[3] = {5, 0, 0};
  struct Case {
    const double* q;
    int type;
    const double* face;
  };
  const std::vector<Case> cases = {{inside, 1, cyl},    {axis_pt, 1, cyl},     {axis_pt, 2, cone},
                                   {apex, 2, cone},     {far_in, 2, cone},     {outside, 2, flat_cone},
                                   {outside, 1, no_axis}, {outside, 3, cyl}};
  for (size_t i = 0; i < cases.size(); ++i) {
    // Neither starting value is the expected one, so the solver has to write both the zero count
    // and the status when it fails.
    int count = 9, status = 0;
    double points[12], normals[12];
    v6057(cases[i].q, cases[i].type, cases[i].face, &count, points, normals, &status);
    EXPECT_EQ(status, 2) << i;
    EXPECT_EQ(count, 0) << i;
  }
}

}  // namespace
