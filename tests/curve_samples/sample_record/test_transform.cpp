// Transforms of samples, curvature of evaluations, quintic Hermite
// interpolation and degree raising.

#include "docutil/bcurve_entity.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_transform.h"
#include "reckon/bcurve_entity.h"
#include "reckon/entity.h"

using namespace sampletest;
using SampleTransforms = fixtures::MillimetrePart;

namespace {

// Builds a matrix for row vectors: the rotation rows fill m[0..2], m[4..6] and m[8..10], and the
// translation goes to m[12..14]. A rotation whose first row is (0, 1, 0) therefore sends x to y.
// Entries 3, 7 and 11 stay zero, so the weight of a point is m[15] alone.
MTX4_s motion(const double* rotation9, const double* move) {
  MTX4_s m{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.m[4 * r + c] = rotation9[3 * r + c];
  for (int c = 0; c < 3; ++c) m.m[12 + c] = move[c];
  m.m[15] = 1;
  return m;
}

// side_length decides how the second side vectors are treated: with a length other than 1 they are
// transformed as points. The nonzero curve tag is there so that a test can see it being cleared.
curvsamp_s* tangent_sample(double side_length) {
  SampleSpec spec;
  spec.points = {{1, 0, 3}, {2, 0, 3}};
  spec.d1 = {{1, 0, 0}, {1, 0, 0}};
  spec.side_vectors = 2;
  curvsamp_s* s = make_sample(spec);
  for (int i = 0; i < 2; ++i) {
    s->side_info_1[i] = {1, 0, 0};
    s->side_info_2[i] = {side_length, 0, 0};
  }
  s->geom->curve_tag = 5;
  return s;
}

}  // namespace

TEST_F(SampleTransforms, TransformMovesPointsTurnsDirectionsAndFlattens) {
  const double quarter[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1}, move[3] = {10, 0, 0}, none[3] = {0, 0, 0};
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  SampleOwner s(tangent_sample(2.0));
  MTX4_s same = motion(identity, none);
  OPTCRV_curvsamp_transform(&same, 0, s.s);
  // Even an identity motion cuts the link to the source curve.
  EXPECT_EQ(s->geom->curve_tag, 0u);
  EXPECT_VEC_NEAR(s->points[0], (Point3{1, 0, 3}), 1e-9);
  MTX4_s m = motion(quarter, move);  // x -> y, then translate
  OPTCRV_curvsamp_transform(&m, 0, s.s);
  EXPECT_VEC_NEAR(s->points[0], (Point3{10, 1, 3}), 1e-9);
  const double y[3] = {0, 1, 0};
  EXPECT_VEC_NEAR(&s->d1[0].x, y, 1e-9);
  EXPECT_VEC_NEAR(&s->side_info_1[0].x, y, 1e-9);                     // unit side vectors rotate
  // (2, 0, 0) turns to (0, 2, 0) and then moves by 10 in x.
  EXPECT_VEC_NEAR(s->side_info_2[0], (Point3{10, 2, 0}), 1e-9);  // others move
  MTX4_s flat = motion(identity, none);
  // The points still have z = 3 here, so the zero below comes from the flattening argument and not
  // from the matrix.
  OPTCRV_curvsamp_transform(&flat, 3, s.s);
  EXPECT_EQ(s->points[1].z, 0.0);
  // A projective column that makes the weight 0 divides by 1e-19.
  MTX4_s degenerate = motion(identity, none);
  degenerate.m[15] = 0.0;
  OPTCRV_curvsamp_transform(&degenerate, 0, s.s);
  // The earlier motion left x at 10, so the result is 10 / 1e-19 = 1e20. Doubles of that size are
  // about 16000 apart, hence the wide tolerance.
  EXPECT_NEAR(s->points[0].x, 10e19, 1e6);
}

TEST_F(SampleTransforms, CurvatureOfEvaluations) {
  evalcurv_s e{};
  e.d1[1] = 2 * 3.0;  // circle of radius 2 at angular speed 3
  e.d2[0] = -2 * 9.0;
  double k;
  int infinite;
  OPTCRV_eval_curv_curvature(&e, &k, &infinite);
  // The speed is 6 and the acceleration 18 at right angles to it, so the curvature is 6 * 18 / 6^3
  // = 0.5, the inverse of the radius.
  EXPECT_NEAR(k, 0.5, 1e-12);
  EXPECT_EQ(infinite, 0);
  e.d2[0] = 0;
  OPTCRV_eval_curv_curvature(&e, &k, &infinite);
  EXPECT_EQ(k, 0.0);
  CurveOwner circle(arc_curve(4, 0, kPi));
  double speed;
  OPTCRV_eval_curv_with_curvature(circle.get(), 1.0, &e, &speed, &k, &infinite);
  EXPECT_NEAR(speed, 4, 1e-12);
  EXPECT_NEAR(k, 0.25, 1e-12);
  EXPECT_THROW(OPTCRV_eval_curv_with_curvature(nullptr, 0, &e, &speed, &k, &infinite), Vorn::Error::Exception);
}

TEST_F(SampleTransforms, QuinticHermiteMatchesItsEnds) {
  evalcurv_s a{}, b{}, out{};
  const double pa[3] = {1, 2, 3}, da[3] = {0, 1, 0}, sa[3] = {2, 0, 0};
  const double pb[3] = {5, 0, 1}, db[3] = {1, 1, 1}, sb[3] = {0, -3, 0};
  for (int i = 0; i < 3; ++i) {
    a.point[i] = pa[i], a.d1[i] = da[i], a.d2[i] = sa[i];
    b.point[i] = pb[i], b.d1[i] = db[i], b.d2[i] = sb[i];
  }
  // The interval from 2 to 4.5 is not of unit length, so derivatives match at the ends only if
  // they are scaled by its length of 2.5.
  OPTCRV_hermite_quintic_eval(2, 3, 2.0, 2.0, &a, 4.5, &b, &out);
  EXPECT_VEC_NEAR(out.point, pa, 1e-12);
  EXPECT_VEC_NEAR(out.d1, da, 1e-12);
  EXPECT_VEC_NEAR(out.d2, sa, 1e-12);
  OPTCRV_hermite_quintic_eval(2, 3, 4.5, 2.0, &a, 4.5, &b, &out);
  EXPECT_VEC_NEAR(out.point, pb, 1e-12);
  EXPECT_VEC_NEAR(out.d1, db, 1e-12);
  EXPECT_VEC_NEAR(out.d2, sb, 1e-12);
  // A cubic is reproduced exactly: x = t^3 on [0, 1].
  evalcurv_s c0{}, c1{};
  // The values of t^3 at 1 are 1, 3 and 6; at 0 they are all zero, as c0 already holds. Halfway
  // the results must be 0.125, 0.75 and 3.
  c1.point[0] = 1, c1.d1[0] = 3, c1.d2[0] = 6;
  OPTCRV_hermite_quintic_eval(2, 1, 0.5, 0.0, &c0, 1.0, &c1, &out);
  EXPECT_NEAR(out.point[0], 0.125, 1e-14);
  EXPECT_NEAR(out.d1[0], 0.75, 1e-14);
  EXPECT_NEAR(out.d2[0], 3.0, 1e-14);
  EXPECT_THROW(OPTCRV_hermite_quintic_eval(0, 3, 1, 1, &a, 1, &b, &out), Vorn::Error::Exception);
}

TEST_F(SampleTransforms, RaisingTheDegreeOfAnEntityKeepsItsTagAndShape) {
  CurveOwner c(bcurve(3, {{0, 0, 0}, {5, 5, 0}, {10, 0, 0}}));
  tag_t curve = BC_generate_eid(nullptr, static_cast<const BCURVE_DATA*>(c.get()->data), 0);
  ASSERT_NE(curve, 0u);
  EXPECT_EQ(OPTCRV_raise_bcurve_degree(4, curve), 0);
  BCURVE_DATA* d = es0950(curve);
  ASSERT_NE(d, nullptr);
  // The order is the degree plus one, so degree 4 gives 5.
  EXPECT_EQ(d->order, 5);
  double p[3];
  BCEV_evaluate(d, 0, 0.5, p);
  // The height of the original parabola at its middle is 2 * 0.5 * 0.5 * 5 = 2.5, which raising
  // the degree must not change.
  EXPECT_NEAR(p[1], 2.5, 1e-9);
  ev0952(d);
  EXPECT_EQ(OPTCRV_raise_bcurve_degree(2, curve), 0);  // already higher: unchanged
  EXPECT_EQ(OPTCRV_raise_bcurve_degree(4, 0), 0);
  EVM_free_wb_curve(&curve);
}
