// Ranges, ray-fires and projections onto sheets.

#include "foundry/memory.h"
#include "fixtures/kernel_fixtures.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_sheet.h"
#include "reckon/bcurve_entity.h"
#include "reckon/entity.h"
#include "toolbox/toolbox.h"
#include "vxengine/vx.h"
#include "vxengine/vx_testing.h"

using namespace sampletest;

class SheetTest : public fixtures::MillimetrePart {
 protected:
  // A fatal failure inside the base SetUp only returns from that function. The wrapper stops here
  // as well, so the sheet is never built on a part that was not set up.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(fixtures::MillimetrePart::SetUp());
    sheet = fixtures::make_bspline_sheet(100, 0);  // the square z = 0, 0 .. 100 mm
  }
  fixtures::KernelBody sheet;
};

TEST_F(SheetTest, RangeOfPointsOnAndOffTheSheet) {
  EVM_surf_eval_data_s e;
  int face, surface, failure;
  double d;
  bool along, second;
  // The first two points project to the inside of the square at distances 0 and 7. The third lies
  // 30 mm beyond the edge x = 100, so its nearest point is on that edge.
  const Point3 on{30, 40, 0}, above{30, 40, 7}, beside{130, 40, 0};
  ASSERT_EQ(OPTCRV_wb_range_point_sheet(&on, sheet.body, 0.5, &e, &face, &surface, &d, &along, &second, &failure), 0);
  EXPECT_NEAR(d, 0.0, 1e-9);
  EXPECT_TRUE(along);
  ASSERT_EQ(OPTCRV_wb_range_point_sheet(&above, sheet.body, 0.5, &e, &face, &surface, &d, &along, &second, &failure), 0);
  // The sign depends on which way the sheet normal points, which this test does not fix, so only
  // the size is compared.
  EXPECT_NEAR(std::fabs(d), 7.0, 1e-9);
  EXPECT_TRUE(along);
  EXPECT_NEAR(e.point[0], 30, 1e-9);
  // Nearest to the boundary edge: not along the normal, a face through the edge.
  ASSERT_EQ(OPTCRV_wb_range_point_sheet(&beside, sheet.body, 0.5, &e, &face, &surface, &d, &along, &second, &failure), 0);
  EXPECT_FALSE(along);
  EXPECT_NE(face, 0);
  EXPECT_NEAR(e.point[0], 100, 1e-6);
  // When the kernel's range query fails, the closest-point search answers.
  VXT_fail_call(1, VX_ERROR_bad_value);
  // The failure armed above must stay invisible to the caller: status 0 and the same distance of 7
  // as the direct query gave.
  ASSERT_EQ(OPTCRV_wb_range_point_sheet(&above, sheet.body, 0.5, &e, &face, &surface, &d, &along, &second, &failure), 0);
  EXPECT_NEAR(std::fabs(d), 7.0, 1e-9);
  EXPECT_NEAR(e.point[1], 40, 1e-9);
  // A null body raises an error instead of coming back as a status.
  EXPECT_THROW(OPTCRV_wb_range_point_sheet(&on, 0, 0.5, &e, &face, &surface, &d, &along, &second, &failure),
               Vorn::Error::Exception);
}

TEST_F(SheetTest, RayFiresFromBothSides) {
  EVM_surf_eval_data_s e;
  int face, surface, failure;
  double d;
  const double above[3] = {30, 40, 5}, down[3] = {0, 0, -1}, up[3] = {0, 0, 1};
  ASSERT_EQ(OPTCRV_wb_rayfire_point_sheet(above, down, sheet.body, 0, &e, &face, &surface, &d, &failure), 0);
  EXPECT_NEAR(d, 5.0, 1e-9);
  // Upwards the sheet lies behind: with the start moved back it is hit, at a
  // negative distance along the given direction.
  ASSERT_EQ(OPTCRV_wb_rayfire_point_sheet(above, up, sheet.body, 1, &e, &face, &surface, &d, &failure), 0);
  EXPECT_NEAR(d, -5.0, 1e-9);
  // x = 300 is outside the 0 .. 100 square, so the downward ray misses. A miss answers 1 and sets
  // the distance to 0, which is why the status has to be read first.
  const double outside[3] = {300, 40, 5};
  EXPECT_EQ(OPTCRV_wb_rayfire_point_sheet(outside, down, sheet.body, 0, &e, &face, &surface, &d, &failure), 1);
  EXPECT_EQ(d, 0.0);
}

TEST_F(SheetTest, ProjectionOfACurvePointWithDerivatives) {
  // At parameter 0.5 this line is at (50, 30, 10) with derivative (80, 40, 4). On the sheet z = 0
  // that gives x = 50, distance 10 and derivative (80, 40, 0), the values checked in the loop.
  CurveOwner c(bcurve(2, {{10, 10, 8}, {90, 50, 12}}));
  const tag_t curve = BC_generate_eid(nullptr, static_cast<const BCURVE_DATA*>(c.get()->data), 0);
  const double tols[2] = {0.01, 0.5};
  OPTCRV_proj_curve_s* normal = OPTCRV_fillin_proj_curve(1, 1, sheet.body, curve, nullptr, 0.5, nullptr, nullptr, tols);
  const double down[3] = {0, 0, -1};
  OPTCRV_proj_curve_s* along = OPTCRV_fillin_proj_curve(2, 1, sheet.body, curve, nullptr, 0.5, down, nullptr, tols);
  EVM_curv_eval_data_s ce;
  EVM_surf_eval_data_s se;
  double d1[3], d2[3], dist;
  int face, surface, failure, stop;
  bool on_normal, second;
  // One record projects along the sheet normal, the other along a given direction. On a flat sheet
  // at z = 0 with direction -z both must agree, so they share one set of expectations.
  for (OPTCRV_proj_curve_s* r : {normal, along}) {
    OPTCRV_wb_proj_point_sheet(r, 2, &ce, &se, d1, d2, &face, &surface, &dist, &on_normal, &second, &failure, &stop);
    EXPECT_EQ(failure, 0) << r->type << " point " << r->point[0] << " " << r->point[1] << " " << r->point[2];
    EXPECT_EQ(stop, 0);
    EXPECT_NEAR(se.point[0], 50, 1e-6);
    EXPECT_NEAR(std::fabs(dist), 10, 1e-6);
    // The projected curve runs as the curve's xy part.
    EXPECT_NEAR(d1[0], 80, 1e-6);
    EXPECT_NEAR(d1[1], 40, 1e-6);
    EXPECT_NEAR(d1[2], 0, 1e-6);
  }
  TBX_TEST_set_abort_pending(true);
  OPTCRV_wb_proj_point_sheet(normal, 1, &ce, &se, d1, d2, &face, &surface, &dist, &on_normal, &second, &failure, &stop);
  EXPECT_EQ(stop, 1);
  // The evaluation has consumed the pending abort and reported it through stop, so the flag must
  // be down again before the next call.
  EXPECT_FALSE(ABORT_ask_flag_status());
  // This record is filled without a curve tag, and evaluating it must raise an error.
  OPTCRV_proj_curve_s* stored = OPTCRV_fillin_proj_curve(3, 0, sheet.body, 0, nullptr, 0, down, nullptr, tols);
  EXPECT_THROW(OPTCRV_wb_proj_point_sheet(stored, 1, &ce, &se, d1, d2, &face, &surface, &dist, &on_normal, &second,
                                          &failure, &stop),
               Vorn::Error::Exception);
  for (OPTCRV_proj_curve_s* r : {normal, along, stored}) SM_free(r);
  // The free call takes the address of a modifiable tag, so it gets a copy of the const one.
  tag_t doomed = curve;
  EVM_free_wb_curve(&doomed);
}
