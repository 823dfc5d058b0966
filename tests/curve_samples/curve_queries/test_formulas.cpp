// Frenet data, continuity of two evaluations, thresholds and conversions.

#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_formulas.h"

using namespace sampletest;
using CurveFormulas = fixtures::MillimetrePart;

namespace {

// Point on the circle of radius 1 / k through the origin with tangent x.
void circle_eval(double k, double* e) {
  const double v[9] = {0, 0, 0, 2, 0, 0, 0, 4 * k, 0};  // speed 2: d2 = speed^2 k N
  std::copy(v, v + 9, e);
}

}  // namespace

TEST_F(CurveFormulas, FrenetDataOfAnEvaluation) {
  const double tols[3] = {0.001, 0.5, 1e-6};
  double e[9];
  circle_eval(0.5, e);
  double t[3], n[3], b[3], c[3], k, tau;
  int straight, failed;
  OPTCRV_complementary_curv_eval(0, tols, e, t, &straight, n, b, &k, c, &tau, &failed);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(straight, 0);
  EXPECT_NEAR(k, 0.5, 1e-14);
  const double centre[3] = {0, 2, 0}, binormal[3] = {0, 0, 1};
  EXPECT_VEC_NEAR(c, centre, 1e-14);
  EXPECT_VEC_NEAR(b, binormal, 1e-14);
  // All of the second derivative lies along the tangent, so there is no bending: the curve counts
  // as straight, with zero curvature and a zero normal.
  const double line[9] = {0, 0, 0, 3, 0, 0, 1, 0, 0};  // second derivative along the tangent
  OPTCRV_complementary_curv_eval(0, tols, line, t, &straight, n, b, &k, c, &tau, &failed);
  EXPECT_EQ(straight, 1);
  EXPECT_EQ(k, 0.0);
  EXPECT_EQ(n[0] + n[1] + n[2], 0.0);
  // Without a first derivative there is no tangent to build the frame on, and this is reported as
  // a failure, unlike the straight case.
  const double still[9] = {0, 0, 0, 0, 0, 0, 1, 0, 0};
  OPTCRV_complementary_curv_eval(0, tols, still, t, &straight, n, b, &k, c, &tau, &failed);
  EXPECT_EQ(failed, 1);
  // A helix x = cos s, y = sin s, z = s / 2 has torsion (1/2) / (1 + 1/4).
  const double helix[12] = {1, 0, 0, 0, 1, 0.5, -1, 0, 0, 0, -1, 0};
  // Torsion needs the third derivative, hence the first argument of 1 and twelve numbers instead
  // of nine. The expected values are 0.4 for the torsion and 0.8 for the curvature.
  OPTCRV_complementary_curv_eval(1, tols, helix, t, &straight, n, b, &k, c, &tau, &failed);
  EXPECT_NEAR(tau, 0.5 / 1.25, 1e-12);
  EXPECT_NEAR(k, 1 / 1.25, 1e-12);
}

TEST_F(CurveFormulas, ContinuityLevelsOfTwoEvaluations) {
  const double tols[4] = {0.001, 0.5, 1e-6, 0.001};
  double a[9], b[9];
  // Level 2 means that position, tangent and curvature agree, 1 that the curvature differs, 0 that
  // the tangent turns and -1 that the points are apart. With all levels at 0 the result is 1 even
  // though all three differ.
  struct Case {
    double k1, k2;
    double dx;       // position offset of the second point
    double turn;     // tangent turn of the second point, radians
    int levels[3];
    int level;
  } cases[] = {
      {1.0, 1.0005, 0, 0, {1, 1, 1}, 2}, {1.0, 2.0, 0, 0, {1, 1, 1}, 1},   {1.0, 1.0, 0, 0.1, {1, 1, 1}, 0},
      {1.0, 1.0, 0.01, 0, {1, 1, 1}, -1}, {1.0, 5.0, 0.3, 1.0, {0, 0, 0}, 1}, {1.0, 1.0, 0, 0, {1, 1, 2}, 2},
  };
  for (const Case& c : cases) {
    circle_eval(c.k1, a);
    circle_eval(c.k2, b);
    b[0] += c.dx;
    // Turns the tangent but keeps the speed of 2. The turn of 0.1 radians is about 5.7 degrees,
    // well above the tolerance of 0.5.
    b[3] = 2 * std::cos(c.turn);
    b[4] = 2 * std::sin(c.turn);
    int level, s1, s2, failed;
    OPTCRV_ask_geom_continuity_of_2_evals(a, b, tols, c.levels, &level, &s1, &s2, &failed);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(level, c.level) << c.k1 << " " << c.k2 << " " << c.dx << " " << c.turn;
  }
}

TEST_F(CurveFormulas, NeighbouringParametersWrapOnPeriodicCurves) {
  CurveOwner line(bcurve(2, {{0, 0, 0}, {1, 0, 0}}));
  double l, r;
  OPTCRV_ask_neighboring_parms(line.get(), 0.1, 0.3, 1, &l, &r);
  // 0.1 - 0.3 = -0.2 wraps to 0.8 on the range from 0 to 1. Without wrapping the value stops at
  // the start, 0, as the next call shows.
  EXPECT_NEAR(l, 0.8, 1e-15);
  EXPECT_NEAR(r, 0.4, 1e-15);
  OPTCRV_ask_neighboring_parms(line.get(), 0.1, 0.3, 0, &l, &r);
  EXPECT_EQ(l, 0.0);
  OPTCRV_ask_neighboring_parms(line.get(), 0.9, 0.3, 1, &l, &r);
  EXPECT_NEAR(r, 0.2, 1e-15);
}

TEST_F(CurveFormulas, FlatnessThresholdsAndChordDeviationOfSpans) {
  CurveOwner line(line_curve({0, 0, 0}, {10, 0, 0}));
  // Half the extent of a 10 long line is 5: 1 / (2 * 10 * 5).
  EXPECT_NEAR(OPTCRV_ask_flatness_tol_from_cu(line.get(), 10), 0.01, 1e-9);
  EXPECT_THROW(OPTCRV_ask_flatness_tol_from_cu(line.get(), 0), Vorn::Error::Exception);
  // Without a curve a fixed default distance is returned instead of an exception.
  EXPECT_NEAR(OPTCRV_ask_dist_to_detect_flat(nullptr), 0.0127, 1e-15);
  CurveOwner arc(arc_curve(10, 0, kPi / 2));
  double chord = 0;
  // With no points tested in between, the chord is accepted and its length still returned. With
  // three points the arc is found to rise about 2.93 above the chord, far beyond 0.1.
  EXPECT_TRUE(OPTCRV_is_chord_on_curv(arc.get(), 0.1, 0, 0, kPi / 2, &chord));
  EXPECT_NEAR(chord, 10 * std::sqrt(2.0), 1e-12);
  EXPECT_FALSE(OPTCRV_is_chord_on_curv(arc.get(), 0.1, 3, 0, kPi / 2, &chord));
  double t_max, p[3];
  const double dev = OPTCRV_ask_max_chord_dev_of_span(arc.get(), 3, 0, kPi / 2, &t_max, p);
  EXPECT_NEAR(dev, 10 - 10 * std::sqrt(0.5), 1e-12);  // the middle sample is the top of the arc
  EXPECT_NEAR(t_max, kPi / 4, 1e-12);
}

TEST_F(CurveFormulas, SagittaAndCurvatureConversions) {
  // The arguments are the radius and the chord. A chord of 2 on radius 1 is the diameter, so the
  // sagitta equals the radius; on radius 2 it is 2 - sqrt(4 - 1).
  EXPECT_DOUBLE_EQ(OPTCRV_ask_sagitta_of_arc(1, 2), 1.0);
  EXPECT_NEAR(OPTCRV_ask_sagitta_of_arc(2, 2), 2 - std::sqrt(3.0), 1e-15);
  EXPECT_EQ(OPTCRV_ask_sagitta_of_arc(1, 0), 0.0);
  // Curvature is 8 s / (c^2 + 4 s^2), here 8 / (4 + 4) = 1. A sagitta of zero means a straight
  // line.
  EXPECT_DOUBLE_EQ(OPTCRV_ask_curvature_from_sagitta_and_chord(1, 2), 1.0);
  EXPECT_EQ(OPTCRV_ask_curvature_from_sagitta_and_chord(0, 2), 0.0);
  // The angle is the one between the chord and the tangent, so the curvature is 2 sin(30) / 2 =
  // 0.5. A zero chord gives 0 rather than a division by zero.
  EXPECT_NEAR(OPTCRV_ask_curvature_from_angle_and_chord(30, 2), 0.5, 1e-15);
  EXPECT_EQ(OPTCRV_ask_curvature_from_angle_and_chord(30, 0), 0.0);
  // The sagitta of an arc and the curvature back from it agree.
  const double s = OPTCRV_ask_sagitta_of_arc(7, 3);
  EXPECT_NEAR(OPTCRV_ask_curvature_from_sagitta_and_chord(s, 3), 1.0 / 7, 1e-12);
}

TEST_F(CurveFormulas, ChordLengthParametersAndPolygonAngle) {
  const Point3 pts[4] = {{0, 0, 0}, {3, 4, 0}, {3, 4, 1}, {3, 4, 3}};
  // The chords are 5, 1 and 2 long, which makes 0, 5, 6, 8. The second set is wrong only at point
  // 2, and the third does not start at 0.
  const double good[4] = {0, 5, 6, 8}, bad[4] = {0, 5, 6.5, 8}, shifted[4] = {0.1, 5, 6, 8};
  EXPECT_TRUE(OPTCRV__parms_are_chord_lengths(4, pts, good, 0, 1e-10));
  EXPECT_FALSE(OPTCRV__parms_are_chord_lengths(4, pts, bad, 0, 1e-10));
  EXPECT_TRUE(OPTCRV__parms_are_chord_lengths(4, pts, bad, 1, 1e-10));  // only point 1 tested
  EXPECT_FALSE(OPTCRV__parms_are_chord_lengths(4, pts, shifted, 0, 1e-10));
  // With no points there is nothing to contradict, so the answer is true.
  EXPECT_TRUE(OPTCRV__parms_are_chord_lengths(0, pts, bad, 0, 1e-10));
  // A nearly straight polygon sampled from a large circle gets a small angle.
  std::vector<Point3> arc;
  // Steps of 0.001 radians on a radius of 1000 give chords about 1 long, each turning by only
  // about 0.057 degrees from the one before.
  for (int i = 0; i <= 6; ++i) arc.push_back({1000 * std::sin(0.001 * i), 1000 - 1000 * std::cos(0.001 * i), 0});
  const double tols[5] = {0.01, 0.5, 40, 0.05, 1e-7};
  const double angle = OPTCRV__ask_polygon_angle_tol(7, arc.data(), 0, 6, tols);
  EXPECT_LT(angle, 0.5);
  EXPECT_GT(angle, 0.0);
  // Over the short range from 0 to 2 the angle stays at the general tolerance of 0.5; only the
  // full range yields a smaller one.
  EXPECT_EQ(OPTCRV__ask_polygon_angle_tol(7, arc.data(), 0, 2, tols), 0.5);
}
