// Joining B-curves and curve entities.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixtures.h"
#include "kernel_fixtures.h"
#include "numerics/scale.h"
#include "reckon/curve.h"
#include "reckon/curve_chain.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace {

// Quarter of the unit circle turned by quarter turns about z, weights
// scaled by w (the same curve).
BCURVE_DATA* quarter(int turns, double w) {
  const double h = std::sqrt(0.5);
  double p[3][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  for (auto& q : p)
    for (int k = 0; k < turns; ++k) {
      const double x = q[0];
      q[0] = -q[1];
      q[1] = x;
    }
  const double wt[3] = {1, h, 1};
  double* poles = sm_array({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  for (int i = 0; i < 3; ++i) {
    for (int c = 0; c < 3; ++c) poles[4 * i + c] = p[i][c] * wt[i] * w;
    poles[4 * i + 3] = wt[i] * w;
  }
  return BCEV_from_nurb(3, 3, sm_array({0, 0, 0, 1, 1, 1}), poles);
}

TEST(JoinBcurves, QuarterCirclesMakeAHalfCircle) {
  BCURVE_DATA* pieces[2] = {quarter(0, 1.0), quarter(1, 3.0)};
  for (int keep : {1, 0}) {
    SCOPED_TRACE(keep);
    double* joints = nullptr;
    int status = -1;
    BCURVE_DATA* j = bc_jnt_bcs(2, pieces, keep, 1, 1e-9, &joints, &status);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(status, 0);
    ASSERT_NE(joints, nullptr);
    const double joint = joints[0];
    SM_free(joints);
    EXPECT_EQ(j->num_poles, 5);
    const double t0 = j->knots[j->order - 1], t1 = j->knots[j->num_poles];
    EXPECT_DOUBLE_EQ(t0, 0.0);
    EXPECT_DOUBLE_EQ(t1, keep ? 2.0 : 1.0);
    EXPECT_DOUBLE_EQ(joint, keep ? 1.0 : 0.5);
    for (int i = 0; i <= 20; ++i) {
      double p[3];
      ASSERT_EQ(BCEV_evaluate(j, 0, t0 + (t1 - t0) * i / 20, p), 0);
      EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-12) << i;
      EXPECT_GE(p[1], -1e-12);
    }
    double mid[3];
    BCEV_evaluate(j, 0, joint, mid);
    const double top[3] = {0, 1, 0};
    EXPECT_VEC_NEAR(mid, top, 1e-12) << "joint";
    ev0952(j);
  }
  // A line piece (order 2) is raised to join the arc.
  BCURVE_DATA* line = BCEV_from_nurb(2, 2, sm_array({0, 0, 2, 2}), sm_array({-1, 0, 0, 1, -1, -1, 0, 1}));
  BCURVE_DATA* arc_line[2] = {pieces[1], line};
  // The short form, as callers without joint parameters write it.
  BCURVE_DATA* j = bc_jnt_bcs(2, arc_line, 1, 0, 1e-9);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->order, 3);
  double end[3];
  BCEV_evaluate(j, 0, j->knots[j->num_poles], end);
  const double want[3] = {-1, -1, 0};
  EXPECT_VEC_NEAR(end, want, 1e-12) << "line end";
  ev0952(j);
  // Joint parameters only when asked for with 1.
  double* joints = reinterpret_cast<double*>(&j);
  int status = -1;
  j = bc_jnt_bcs(2, arc_line, 1, 0, 1e-9, &joints, &status);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(joints, reinterpret_cast<double*>(&j));
  EXPECT_EQ(status, 0);
  ev0952(j);
  // One piece: a copy, and no joints.
  joints = reinterpret_cast<double*>(&j);
  j = bc_jnt_bcs(1, pieces, 1, 1, 1e-9, &joints, &status);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(joints, nullptr);
  ev0952(j);
  // Ends apart or a missing piece: a failure status and nothing made.
  BCURVE_DATA* apart[2] = {pieces[0], line};
  BCURVE_DATA* none[2] = {pieces[0], nullptr};
  for (BCURVE_DATA** bad : {apart, none}) {
    joints = nullptr;
    status = -1;
    EXPECT_EQ(bc_jnt_bcs(2, bad, 1, 1, 1e-6, &joints, &status), nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(joints, nullptr);
  }
  EXPECT_EQ(bc_jnt_bcs(2, apart, 1, 0, 1e-6), nullptr);
  ev0952(line);
  ev0952(pieces[0]);
  ev0952(pieces[1]);
}

struct JoinCurves : ::testing::Test {
  void SetUp() override { ASSERT_EQ(pxsfac_set_part_units(0), 0); }
  void TearDown() override { VX_ENTITY_delete(1, &block.body); }
  fixtures::KernelBody block = fixtures::make_block(30.0, 20.0, 10.0);
};

TEST_F(JoinCurves, EdgesJoinEndToEndWhicheverWayTheyRun) {
  // Three edges around the top face, each taken as its basis curve runs.
  const tag_t edges[3] = {static_cast<tag_t>(block.edge("top front")), static_cast<tag_t>(block.edge("top right")),
                          static_cast<tag_t>(block.edge("top back"))};
  const int count = 3, option = 0;
  const double distance = 0.0254;
  tag_t joined = 0;
  int status = -1;
  ASSERT_EQ(bc_jnt_cvs(&count, edges, &option, &distance, &joined, &status), 0);
  ASSERT_EQ(status, 0);
  OZ_CURVE_struct_s* c = evcrvu(joined);
  ASSERT_NE(c, nullptr);
  double l[2], len = 0;
  ASSERT_EQ(evcrvp(c, l), 0);
  ASSERT_EQ(ev_crv_length(c, l, &len), 0);
  EXPECT_NEAR(len, 80.0, 1e-6);
  // The chain's ends are the two free ends: the front-left and back-left top corners.
  double s[3], e[3];
  ASSERT_EQ(em20(joined, s, e), 0);
  EXPECT_NEAR(s[0], 0.0, 1e-9);
  EXPECT_NEAR(e[0], 0.0, 1e-9);
  EXPECT_NEAR(std::fabs(s[1] - e[1]), 20.0, 1e-9);
  EXPECT_NEAR(s[2], 10.0, 1e-9);
  evcrvf(c);
  EVM_free_wb_curve(&joined);

  // A gap: the top front and bottom back edges do not meet.
  const tag_t apart[2] = {static_cast<tag_t>(block.edge("top front")), static_cast<tag_t>(block.edge("bottom back"))};
  const int two = 2;
  EXPECT_EQ(bc_jnt_cvs(&two, apart, &option, &distance, &joined, &status), 1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(joined, 0u);
}

// Curve records joined in order, a piece running the other way turned; a
// gap gives nothing. The piecewise cubic of a record keeps its points.
TEST(JoinCurveRecords, PiecesJoinInOrderAndGapsRefuse) {
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {1, 1, 0}, far[3] = {5, 5, 0};
  Vorn::CurveRecord first(EVC_create_line(a, b)), second(EVC_create_line(c, b)), apart(EVC_create_line(far, c));
  const OZ_CURVE_struct_s* pair[2] = {first.get(), second.get()};
  Vorn::CurveRecord joined(bc_jnt_crv(pair, 2, 1e-9));
  ASSERT_NE(joined.get(), nullptr);
  double lim[2], p[3];
  ASSERT_EQ(evcrvp(joined.get(), lim), 0);
  ASSERT_EQ(evcrve(joined.get(), 0, lim[1], p), 0);
  EXPECT_NEAR(p[1], 1.0, 1e-12) << "ends where the turned second piece ends";
  const OZ_CURVE_struct_s* gap[2] = {first.get(), apart.get()};
  EXPECT_EQ(bc_jnt_crv(gap, 2, 1e-6), nullptr);
  const double tolerances[2] = {1e-6, 30.0};
  Vorn::CurveRecord cubic(BSRF_crv_2_p_cub(first.get(), tolerances));
  ASSERT_NE(cubic.get(), nullptr);
  ASSERT_EQ(evcrvp(cubic.get(), lim), 0);
  ASSERT_EQ(evcrve(cubic.get(), 0, 0.5 * (lim[0] + lim[1]), p), 0);
  EXPECT_NEAR(p[0], 0.5, 1e-9);
  EXPECT_EQ(static_cast<BCURVE_DATA*>(cubic->data)->order, 4);
}

TEST(JoinCurvesOne, CircleBecomesBcurveDataToJoin) {
  ASSERT_EQ(pxsfac_set_part_units(0), 0);
  auto cyl = fixtures::make_cylinder(10.0, 5.0);
  BCURVE_DATA* d = bc_jnt_1(static_cast<tag_t>(cyl.edge("top circle")));
  ASSERT_NE(d, nullptr);
  // Data in part units with the curve's range, no entity made.
  OZ_CURVE_struct_s* c = EVC_create_bcurve(d);
  ASSERT_NE(c, nullptr);
  double l[2], len = 0;
  evcrvp(c, l);
  ev_crv_length(c, l, &len);
  EXPECT_NEAR(len, 20 * kPi, 1e-6);
  double p[3];
  ASSERT_EQ(evcrve(c, 0, l[0], p), 0);
  EXPECT_NEAR(std::hypot(p[0], p[1]), 10.0, 1e-9);
  EXPECT_NEAR(p[2], 5.0, 1e-9);
  evcrvf(c);
  EXPECT_EQ(bc_jnt_1(static_cast<tag_t>(cyl.face("side"))), nullptr);
  EXPECT_EQ(bc_jnt_1(0), nullptr);
  VX_ENTITY_delete(1, &cyl.body);
}

TEST(RequestSwitches, AnswerTheirArgumentUntilATestSetsThem) {
  EVM_TEST_clear_reqs();
  EXPECT_FALSE(EVM_hide_logical_req(false));
  EXPECT_TRUE(EVM_hide_logical_req(true));
  for (int request : {0, 1, 2, -5}) EXPECT_EQ(EVM_hide_int_req(request), request);
  // A setting answers for its own argument only.
  EVM_TEST_set_int_req(1, 0);
  EVM_TEST_set_logical_req(true, false);
  EXPECT_EQ(EVM_hide_int_req(1), 0);
  EXPECT_EQ(EVM_hide_int_req(2), 2);
  EXPECT_FALSE(EVM_hide_logical_req(true));
  EXPECT_FALSE(EVM_hide_logical_req(false));
  EVM_TEST_clear_reqs();
  EXPECT_EQ(EVM_hide_int_req(1), 1);
  EXPECT_TRUE(EVM_hide_logical_req(true));
}

}  // namespace
