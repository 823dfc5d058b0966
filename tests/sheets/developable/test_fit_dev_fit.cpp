// Simple developables fitted to sheets: planes, cylinders and cones of
// known shape come back, degenerate fits fall back, and every kernel call
// failed in turn leaves nothing behind.

#include <gtest/gtest.h>

#include <cmath>

#include "datum_fixtures.h"
#include "developable_checks.h"
#include "document/rm.h"
#include "document/update.h"
#include "reckon/entity.h"
#include "sheets/developable/fit_dev.h"
#include "sheets/developable/fit_dev_module.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace {

class DevFit : public fixtures::MillimetrePart {
 protected:
  int Make(const LSFIT_simple_developable_geom_s& g) {
    tag_t sheet = 0;
    EXPECT_EQ(FIT_DEV_cre_sheet_from_simple_developable_geom(&g, &sheet), 0);
    owners.emplace_back(static_cast<int>(sheet));
    return static_cast<int>(sheet);
  }
  // Radius 20 mm about x over 100 mm, over the angles given.
  int Cylinder(double a0, double a1) {
    const double box[4] = {a0, 0, a1, 0.1};
    LSFIT_simple_developable_geom_s g = devtest::record(3, 0.02, 0, box);
    g.location[0] = g.location[1] = g.location[2] = 0;
    g.axis[0] = 1, g.axis[2] = 0;
    g.ref_direction[0] = 0, g.ref_direction[2] = 1;
    return Make(g);
  }
  int Plane() {
    const double box[4] = {0, 0, 0.1, 0.06};
    LSFIT_simple_developable_geom_s g = devtest::record(2, 0, 0, box);
    g.location[2] = 0.04;
    return Make(g);
  }
  int FacetBodies() { return devtest::facet_bodies(part); }
  void TearDown() override {
    UPDATE_do_delete_no_update();
    EVM_TEST_clear_reqs();
    owners.clear();
    MillimetrePart::TearDown();
  }
  std::vector<Vorn::ScratchEntity> owners;
};

const double kFitTol[4] = {0.01, 0.5, 0.01, 0.1};

struct Fit {
  int status = -9, type = -9;
  tag_t sheet = 0;
  LSFIT_simple_developable_geom_s geom{};
};

Fit fit(int requested, int sheet, bool make = false) {
  Fit f;
  f.status = FIT_DEV_simple_developable_to_lines(make, requested, kFitTol, static_cast<tag_t>(sheet), &f.type, &f.sheet,
                                                 &f.geom);
  return f;
}

TEST_F(DevFit, CylinderAndPlaneSheetsComeBack) {
  for (bool byPoints : {true, false}) {
    SCOPED_TRACE(byPoints ? "planarity by points" : "planarity by normals");
    EVM_TEST_set_logical_req(true, byPoints);
    const int cyl = Cylinder(0, devtest::kPi / 2);
    Fit c = fit(3, cyl, true);
    ASSERT_EQ(c.status, 0);
    ASSERT_EQ(c.type, 3);
    const Vorn::ScratchEntity made(static_cast<int>(c.sheet));
    EXPECT_NE(c.sheet, 0u);
    EXPECT_NEAR(c.geom.radius, 0.02, 2e-5);  // within the facet tolerance
    EXPECT_NEAR(std::fabs(c.geom.axis[0]), 1.0, 1e-6);
    EXPECT_NEAR(std::hypot(c.geom.location[1], c.geom.location[2]), 0.0, 2e-5);
    // The axis segment covers the sheet's box: 100 mm, widened by 10 %.
    EXPECT_NEAR(c.geom.uv_box[1], -0.01, 1e-6);
    EXPECT_NEAR(c.geom.uv_box[3], 0.11, 1e-6);
    // The facets' angular range (a little short of the quarter: their
    // centres), widened by 10 % on each side.
    const double span = c.geom.uv_box[2] - c.geom.uv_box[0];
    EXPECT_GT(span, 1.2 * 0.9 * devtest::kPi / 2);
    EXPECT_LE(span, 1.2 * devtest::kPi / 2);
    // A flat sheet asked for a cylinder gives a bounded plane.
    Fit p = fit(3, Plane());
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.type, 2);
    EXPECT_NEAR(std::fabs(p.geom.axis[2]), 1.0, 1e-9);
    EXPECT_NEAR(p.geom.location[2], 0.04, 1e-9);
    UPDATE_do_delete_no_update();
    EXPECT_EQ(FacetBodies(), 0);
  }
}

// The angular extension is dropped when it would pass the full turn.
TEST_F(DevFit, NearlyFullCylinderKeepsItsRange) {
  const int cyl = Cylinder(0, 1.9 * devtest::kPi);
  Fit c = fit(3, cyl);
  ASSERT_EQ(c.status, 0);
  ASSERT_EQ(c.type, 3);
  const double span = c.geom.uv_box[2] - c.geom.uv_box[0];
  EXPECT_LE(span, 1.9 * devtest::kPi);
  EXPECT_GT(span, 1.9 * devtest::kPi - 0.1);
}

TEST_F(DevFit, ConeOfTenDegreesAndItsFallbacks) {
  const double box[4] = {0, 0, devtest::kPi, 0.08};
  LSFIT_simple_developable_geom_s g = devtest::record(4, 0.02, 10 * devtest::kPi / 180, box);
  g.location[0] = g.location[1] = g.location[2] = 0;
  const int cone = Make(g);
  Fit f = fit(4, cone);
  ASSERT_EQ(f.status, 0);
  ASSERT_EQ(f.type, 4);
  EXPECT_NEAR(f.geom.semi_angle, 10 * devtest::kPi / 180, 2e-3);
  EXPECT_NEAR(std::fabs(f.geom.axis[2]), 1.0, 1e-4);
  // A cylinder asked for a cone: the cone fit fails and a cylinder comes.
  Fit c = fit(4, Cylinder(0, devtest::kPi / 2));
  ASSERT_EQ(c.status, 0);
  EXPECT_EQ(c.type, 3);
  // Refusals.
  const int from = ERROR_ask_log_count();
  EXPECT_EQ(fit(3, 0).status, 1);
  EXPECT_TRUE(devtest::logged_since(from, "The input sheet is null."));
  EXPECT_EQ(fit(5, cone).status, 1);
  EXPECT_TRUE(devtest::logged_since(from, "Unrecognizable value of the input requested_type."));
  UPDATE_do_delete_no_update();
  EXPECT_EQ(FacetBodies(), 0);
}

// Every kernel call failed in turn: 1, no facet body and no new kernel
// entity left, the sheet as it was.
TEST_F(DevFit, KernelFailuresLeaveNothingBehind) {
  const int cyl = Cylinder(0, devtest::kPi / 2);
  VX_BOX_s before{};
  ASSERT_EQ(VX_TOPOL_find_box(cyl, &before), 0);
  // A run that succeeds leaves the surface its queries attached to the
  // sheet; no failed run leaves more.
  Fit ok = fit(3, cyl, true);
  ASSERT_EQ(ok.status, 0);
  Vorn::DeleteScratchEntity(static_cast<int>(ok.sheet));
  UPDATE_do_delete_no_update();
  const int entities = VXP_entity_count();
  int k = 1;
  for (; k < 400; ++k) {
    SCOPED_TRACE(k);
    const int blocks = SM_ask_block_count();
    VXT_fail_call(k, 999);
    Fit f = fit(3, cyl, true);
    VXT_fail_call(0, 0);
    UPDATE_do_delete_no_update();
    if (f.status == 0) {
      Vorn::DeleteScratchEntity(static_cast<int>(f.sheet));
      break;
    }
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(f.sheet, 0u);
    EXPECT_EQ(FacetBodies(), 0);
    EXPECT_LE(VXP_entity_count(), entities);
    EXPECT_EQ(SM_ask_block_count(), blocks);
  }
  EXPECT_LT(k, 400);
  VX_BOX_s after{};
  ASSERT_EQ(VX_TOPOL_find_box(cyl, &after), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(after.coord[i], before.coord[i]);
}

TEST(DevFitFormulas, BoxExtentAlongALine) {
  const double box[6] = {0, 0, 0, 10, 20, 30}, p[3] = {5, 5, 5}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  double ends[6];
  FIT_DEV__extent_of_box_along_line(1e-6, p, x, y, box, ends);
  EXPECT_NEAR(ends[0], 0.0, 1e-12);
  EXPECT_NEAR(ends[3], 10.0, 1e-12);
  EXPECT_NEAR(ends[1], 5.0, 1e-12);
  EXPECT_NEAR(ends[5], 5.0, 1e-12);
}

}  // namespace
