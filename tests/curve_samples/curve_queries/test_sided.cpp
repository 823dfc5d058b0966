// Sided derivatives, tangents, curvatures and continuity on curves.

#include "foundry/errors.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_sided.h"
#include "reckon/entity.h"

using namespace sampletest;
using SidedEvaluation = fixtures::MillimetrePart;

namespace {

// Results of one sided evaluation. The unnamed namespace matters: another test file defines a
// different struct and helper under the same names, and the two must not collide when linked
// together.
struct Sided {
  double point[3], tl[3], tr[3], cl[3], cr[3], kl, kr;
  int continuity, inflection, failure;
};

// The third tolerance is the curvature below which a side counts as straight. It is a parameter
// because some tests raise or lower it to change the classification.
Sided sided(OZ_CURVE_struct_s* c, bool periodic, double t, int method, double straight_curvature = 1e-6) {
  const double tols[4] = {0.001, 0.5, straight_curvature, 0.05};
  Sided s{};
  OPTCRV_evaluate_sided_curv_derivs(c, periodic, t, 0, nullptr, tols, method, s.point, s.tl, s.tr, &s.kl, &s.kr, s.cl,
                                    s.cr, &s.continuity, &s.inflection, &s.failure);
  return s;
}

}  // namespace

TEST_F(SidedEvaluation, ParameterStepsFromLengthsAndTheirClips) {
  CurveOwner line(line_curve({0, 0, 0}, {10, 0, 0}));  // speed 10 on [0, 1]
  const double range[2] = {0.2, 0.6};
  // With speed 10, a distance of 1 is a step of 0.1, and the range 0.2 .. 0.6 cuts it. Side 0
  // spends half the distance each way: at 0.25 with distance 2, each half is 0.1, the left one is
  // cut to 0.05, and 0.15 remains. Clip code 1 means cut on the left, 2 on the right, 12 on both.
  struct Case {
    double t;
    int side;
    double dist, clipped;
    int clip;
  } cases[] = {{0.5, -1, 1, 0.1, 0}, {0.25, -1, 1, 0.05, 1}, {0.55, 1, 1, 0.05, 2}, {0.4, 0, 1, 0.1, 0},
               {0.4, 0, 8, 0.4, 12}, {0.25, 0, 2, 0.15, 1}};
  for (const Case& c : cases) {
    double dp, dc, e[6];
    int clip;
    OPTCRV_3d_dist_to_parm_via_drv(line.get(), c.t, c.side, 1, range, c.dist, &dp, &dc, &clip, e);
    // The raw step is reported without the cut; only the second result respects the range.
    EXPECT_NEAR(dp, c.dist / 10, 1e-12);
    EXPECT_NEAR(dc, c.clipped, 1e-12) << c.t << " " << c.side << " " << c.dist;
    EXPECT_EQ(clip, c.clip) << c.t << " " << c.side << " " << c.dist;
  }
  double dp, dc;
  int clip;
  EXPECT_THROW(OPTCRV_3d_dist_to_parm_via_drv(nullptr, 0, 1, 0, nullptr, 1, &dp, &dc, &clip, nullptr),
               Vorn::Error::Exception);
  // Both poles coincide, so the speed is zero and no parameter step can cover a length. The call
  // raises an error instead of dividing by zero.
  CurveOwner point_like(bcurve(2, {{1, 1, 1}, {1, 1, 1}}));
  EXPECT_THROW(OPTCRV_3d_dist_to_parm_via_drv(point_like.get(), 0.5, 1, 0, nullptr, 1, &dp, &dc, &clip, nullptr),
               Vorn::Error::Exception);
}

TEST_F(SidedEvaluation, SidesOfACornerAndOfASmoothJoin) {
  // A kink: two straight sides at a right angle stay G0.
  CurveOwner kink(bcurve(2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  Sided k = sided(kink.get(), false, 0.5, 0);
  EXPECT_EQ(k.failure, 0);
  // Both curvatures are zero and therefore equal, yet the tangents differ by 90 degrees. Equal
  // curvature must not lift the result above G0.
  EXPECT_EQ(k.continuity, 0);
  EXPECT_EQ(k.kl, 0.0);
  EXPECT_EQ(k.kr, 0.0);
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  EXPECT_VEC_NEAR(k.tl, x, 1e-9);
  EXPECT_VEC_NEAR(k.tr, y, 1e-9);
  // A line running into an arc: G1, straight on the left only.
  CurveOwner join(line_then_arc(5, 2));
  double lim[2];
  EVC_ask_curve_limits(join.get(), lim);
  const double joint = lim[0] + 1;  // the line keeps its parameter length, 1
  for (int method : {0, 1}) {
    Sided j = sided(join.get(), false, joint, method);
    EXPECT_EQ(j.continuity, 1) << method;
    EXPECT_EQ(j.kl, 0.0) << method;
    // Radius 2 gives curvature 0.5. Method 1 is held only to 0.02, method 0 to 1e-6.
    EXPECT_NEAR(j.kr, 0.5, method == 0 ? 1e-6 : 0.02) << method;
  }
  // A curvature below the threshold counts as straight: two straight sides
  // that meet tangentially are G2.
  Sided flat = sided(join.get(), false, joint, 0, 1.0);
  EXPECT_EQ(flat.continuity, 2);
}

TEST_F(SidedEvaluation, InflectionOfAPlanarS) {
  CurveOwner s(s_curve());
  for (int method : {0, 1}) {
    // A side under the straight threshold returns exactly 0, and the product below would then no
    // longer be negative. The threshold is lowered to 1e-9 to keep the small curvatures beside the
    // inflection.
    Sided i = sided(s.get(), false, 0.5, method, 1e-9);
    EXPECT_EQ(i.inflection, 1) << method;
    EXPECT_LT(i.kl * i.kr, 0.0) << method;
  }
  Sided away = sided(s.get(), false, 0.25, 0);
  EXPECT_EQ(away.inflection, 0);
  EXPECT_EQ(away.continuity, 2);
}

TEST_F(SidedEvaluation, EndsOfOpenAndPeriodicCurves) {
  CurveOwner line(line_curve({0, 0, 0}, {4, 0, 0}));
  Sided start = sided(line.get(), false, 0.0, 0);
  EXPECT_EQ(start.failure, 0);
  const double x[3] = {1, 0, 0};
  EXPECT_VEC_NEAR(start.tl, x, 1e-12);  // the start itself serves as the left side
  // The seam of a circle: the left side is taken just before its end.
  CurveOwner circle(arc_curve(3, 0, 2 * kPi));
  // With the periodic flag set, parameter 0 has a real left side at the far end of the circle, so
  // both sides see curvature 1/3 and the seam is G2.
  Sided seam = sided(circle.get(), true, 0.0, 0);
  EXPECT_EQ(seam.continuity, 2);
  EXPECT_NEAR(seam.kl, 1.0 / 3, 1e-7);
  const double y[3] = {0, 1, 0};
  EXPECT_VEC_NEAR(seam.tl, y, 1e-6);
  double tl[3], tr[3];
  OPTCRV_eval_left_and_right_tans_of_curve(circle.get(), kPi, 0.01, 1, tl, tr);
  // At angle pi the circle's direction (-sin, cos) is (0, -1).
  const double down[3] = {0, -1, 0};
  EXPECT_VEC_NEAR(tl, down, 1e-6);
  EXPECT_THROW(OPTCRV_eval_left_and_right_tans_of_curve(nullptr, 0, 0.01, 1, tl, tr), Vorn::Error::Exception);
}

TEST_F(SidedEvaluation, LocalContinuityBothWays) {
  CurveOwner join(line_then_arc(5, 2));
  double lim[2];
  EVC_ask_curve_limits(join.get(), lim);
  const double tols[4] = {0.001, 0.5, 1e-6, 0.001};
  for (int request : {0, 1}) {
    // Both values of this setting are combined with both ways of measuring, and all four
    // combinations must give the same classification.
    EVM_TEST_set_int_req(1, request);
    for (int by_circles : {0, 1}) {
      int continuity, sl, sr, failure;
      OPTCRV_ask_local_geom_cont_at_parm(join.get(), false, lim[0] + 1, 0, nullptr, tols, by_circles, &continuity, &sl,
                                         &sr, &failure);
      EXPECT_EQ(failure, 0);
      EXPECT_EQ(continuity, 1) << request << " " << by_circles;
      EXPECT_EQ(sl, 1) << request << " " << by_circles;
      EXPECT_EQ(sr, 0) << request << " " << by_circles;
    }
  }
  // The checks above do not end the test when they fail, so this line is still reached and the
  // setting does not carry over into later tests.
  EVM_TEST_clear_reqs();
}
