// Plane-cone-plane fits of formed sheets and the radius edits of a curved
// anchor.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "datum_fixtures.h"
#include "developable_checks.h"
#include "document/update.h"
#include "sheets/developable/fit_dev_pcp.h"
#include "vxengine/vx_owners.h"

namespace {

class DevPcp : public fixtures::MillimetrePart {
 protected:
  void TearDown() override {
    UPDATE_do_delete_no_update();
    owners.clear();
    MillimetrePart::TearDown();
  }
  int Make(const LSFIT_simple_developable_geom_s& g) {
    tag_t sheet = 0;
    EXPECT_EQ(FIT_DEV_cre_sheet_from_simple_developable_geom(&g, &sheet), 0);
    owners.emplace_back(static_cast<int>(sheet));
    return static_cast<int>(sheet);
  }
  std::vector<Vorn::ScratchEntity> owners;
};

const double kPcpTols[4] = {0.01, 0.5, 0.01, 0.1};

TEST_F(DevPcp, FlatAndSingleArcSheets) {
  const double flatBox[4] = {0, 0, 0.1, 0.06};
  const int plate = Make(devtest::record(2, 0, 0, flatBox));
  FIT_DEV_composite_developable_s* cd = nullptr;
  ASSERT_EQ(FIT_DEV_fit_plane_cone_plane_to_sheet(kPcpTols, static_cast<tag_t>(plate), &cd), 0);
  ASSERT_NE(cd, nullptr);
  EXPECT_EQ(cd->anchor.geom.type, 2);
  EXPECT_EQ(cd->n_branches, 0);
  FIT_DEV_free_cd(&cd);
  // A quarter cylinder: its section is one arc, no legs to append.
  const double box[4] = {0, 0, devtest::kPi / 2, 0.1};
  LSFIT_simple_developable_geom_s g = devtest::record(3, 0.02, 0, box);
  g.location[0] = g.location[1] = g.location[2] = 0;
  g.axis[0] = 1, g.axis[2] = 0;
  g.ref_direction[0] = 0, g.ref_direction[2] = 1;
  const int cyl = Make(g);
  ASSERT_EQ(FIT_DEV_fit_plane_cone_plane_to_sheet(kPcpTols, static_cast<tag_t>(cyl), &cd), 0);
  ASSERT_NE(cd, nullptr);
  EXPECT_EQ(cd->anchor.geom.type, 3);
  EXPECT_NEAR(cd->anchor.geom.radius, 20.0, 0.05);
  EXPECT_EQ(cd->n_branch_slots, 2);
  EXPECT_EQ(cd->n_branches, 0);
  FIT_DEV_free_cd(&cd);
  EXPECT_EQ(FIT_DEV_fit_plane_cone_plane_to_sheet(kPcpTols, 0, &cd), 1);
  EXPECT_EQ(cd, nullptr);
}

TEST_F(DevPcp, RadiusEditsOfACurvedAnchor) {
  const double box[4] = {0, 0, devtest::kPi / 2, 0.05};
  LSFIT_simple_developable_geom_s cyl = devtest::record(3, 0.01, 0, box);
  const double tol[2] = {1e-7, 1e-6};
  LSFIT_simple_developable_geom_s out;
  tag_t sheet = 0;
  // Both ends: a cylinder of the new radius.
  ASSERT_EQ(FIT_DEV_edit_radius_of_anchor_comp(tol, 0.5, 0.5, 0.012, true, &cyl, 0, &out, &sheet), 0);
  EXPECT_EQ(out.type, 3);
  EXPECT_NEAR(out.radius, 0.012, 1e-12);
  ASSERT_NE(sheet, 0u);
  Vorn::DeleteScratchEntity(static_cast<int>(sheet));
  // The upper end only: a cone growing towards it from the kept 10.
  ASSERT_EQ(FIT_DEV_edit_radius_of_anchor_comp(tol, 0.5, 1.0, 0.012, false, &cyl, 0, &out, &sheet), 0);
  EXPECT_EQ(out.type, 4);
  EXPECT_NEAR(out.radius, 0.012, 1e-12);
  EXPECT_NEAR(std::tan(out.semi_angle) * (out.uv_box[3] - out.uv_box[1]), 0.002, 1e-9);
  // A plane is left alone; a null input refused.
  const double planeBox[4] = {0, 0, 1, 1};
  const LSFIT_simple_developable_geom_s plane = devtest::record(2, 0, 0, planeBox);
  EXPECT_EQ(FIT_DEV_edit_radius_of_anchor_comp(tol, 0.5, 0.5, 0.01, false, &plane, 0, &out, &sheet), 0);
  EXPECT_EQ(FIT_DEV_edit_radius_of_anchor_comp(tol, 0.5, 0.5, 0.01, false, nullptr, 0, &out, &sheet), 1);
  // A cylinder tilted by 0 stays a cylinder of its radius; by 2 degrees
  // it becomes a cone about its middle ruling.
  ASSERT_EQ(FIT_DEV_perturb_cylinder_to_cone_keep_ruling(tol, 0.0, &cyl, &out), 0);
  EXPECT_EQ(out.type, 3);
  EXPECT_NEAR(out.radius, 0.01, 1e-12);
  ASSERT_EQ(FIT_DEV_perturb_cylinder_to_cone_keep_ruling(tol, 2 * devtest::kPi / 180, &cyl, &out), 0);
  EXPECT_EQ(out.type, 4);
  LSFIT_simple_developable_geom_s untouched = out;
  EXPECT_EQ(FIT_DEV_perturb_cylinder_to_cone_keep_ruling(tol, 0.1, &out, &untouched), 0);  // a cone: nothing
  EXPECT_EQ(std::memcmp(&untouched, &out, sizeof out), 0);
}

}  // namespace
