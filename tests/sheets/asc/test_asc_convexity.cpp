// Convexity deformation: the sheet's box exits along a direction, the
// number of sections by spacing (100 by 30 and 40: 4; by 25: 5), a flat
// sheet has no gulfs (its section points stay, depth 0), an outer boundary
// of straight pieces gives no section normal, and the open sections of a
// dented sheet (one gulf each) move nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "datum_fixtures.h"
#include "foundry/memory.h"
#include "kernel_fixtures.h"
#include "sheets/asc/asc_sheet_fixture.h"
#include "sheets/asc/asc.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

class AscConvexity : public asc_tests::AscSheetTest {
 protected:
  double tols[2] = {0.0254, 0.5};
};

TEST_F(AscConvexity, BoxExitsAlongTheDirection) {
  const int sheet = TopSheet();
  const Vector3 x{1, 0, 0};
  double box[6];
  Point3 ends[2];
  ASSERT_EQ(ASC__ask_inter_pts_of_box_with_dir(sheet, &x, box, ends), 0);
  EXPECT_NEAR(ends[0].x, 0.0, 1e-6);
  EXPECT_NEAR(ends[1].x, 100.0, 1e-6);
  EXPECT_NEAR(ends[0].y, 30.0, 1e-6);
  const Vector3 longer{2, 0, 0};
  EXPECT_EQ(ASC__ask_inter_pts_of_box_with_dir(sheet, &longer, box, ends), 2);
  EXPECT_EQ(ASC__ask_inter_pts_of_box_with_dir(0, &x, box, ends), 1);
}

TEST_F(AscConvexity, FlatSheetHasNoGulfs) {
  const int sheet = TopSheet();
  Vector3 up{0, 0, 1}, normal{1, 0, 0};
  const double section_tols[4] = {0.0254, 0.5, 0.254, 15.0};
  int n = 0;
  Point3 *s = nullptr, *t = nullptr;
  double depth = -1;
  ASSERT_EQ(ASC__ask_source_target_pts_from_a_family_of_pln_secs(sheet, &normal, 30.0, 0.01, 0, 0, section_tols, &up,
                                                                 &n, &s, &t, &depth),
            0);
  EXPECT_GT(n, 0);
  EXPECT_EQ(depth, 0.0);
  // The sections lie inside the box, the first and last 10 tolerances in.
  double lo = 1e9, hi = -1e9;
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(Vorn::Math::distance(s[i], t[i]), 0.0, 1e-9);
    lo = std::min(lo, s[i].x);
    hi = std::max(hi, s[i].x);
  }
  EXPECT_NEAR(lo, 0.254, 1e-6);
  EXPECT_NEAR(hi, 100 - 0.254, 1e-6);
  SM_free(s);
  SM_free(t);
}

TEST_F(AscConvexity, SectionCountsBySpacing) {
  const int sheet = TopSheet();
  Vector3 up{0, 0, 1}, normal{1, 0, 0};
  const double section_tols[4] = {0.0254, 0.5, 0.254, 15.0};
  struct Row {
    double spacing;
    size_t sections;
  } rows[] = {{30, 4}, {40, 4}, {25, 5}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.spacing);
    int n = 0;
    Point3 *s = nullptr, *t = nullptr;
    double depth = 0;
    ASSERT_EQ(ASC__ask_source_target_pts_from_a_family_of_pln_secs(sheet, &normal, r.spacing, 0.01, 0, 0,
                                                                   section_tols, &up, &n, &s, &t, &depth),
              0);
    std::vector<double> planes;
    for (int i = 0; i < n; ++i)
      if (std::none_of(planes.begin(), planes.end(), [&](double x) { return std::fabs(x - s[i].x) < 1e-6; }))
        planes.push_back(s[i].x);
    EXPECT_EQ(planes.size(), r.sections);
    SM_free(s);
    SM_free(t);
  }
}

TEST_F(AscConvexity, StraightBoundaryGivesNoSectionNormal) {
  const int sheet = TopSheet();
  Vector3 up{0, 0, 1}, normal{0, 0, 0};
  int body = 7;
  double depth = -1;
  ASSERT_EQ(ASC_deform_sheet_body_for_convexity(tols, 5, 4, 3, 1.0, &up, &normal, 20.0, 0.01, 0, 0, sheet, &body,
                                                &depth),
            0);
  EXPECT_EQ(body, 0);
  EXPECT_EQ(normal.x, 0.0);
  EXPECT_EQ(normal.z, 0.0);
}

TEST_F(AscConvexity, OpenSectionsWithOneGulfMoveNothing) {
  const fixtures::KernelBody dented = fixtures::make_bspline_sheet(100, -8);
  const Vector3 x{1, 0, 0};
  double depth = 0.0;
  ASSERT_EQ(ASC_ask_max_gulf_depth_from_a_family_of_pln_secs(dented.body, &x, 25.0, 0.01, 0, 0, tols, &depth), 0);
  // Every section is open with a single gulf: nothing moves, depth 0.
  EXPECT_EQ(depth, 0.0);
  const Vector3 zero{0, 0, 0};
  EXPECT_EQ(ASC_ask_max_gulf_depth_from_a_family_of_pln_secs(dented.body, &zero, 25.0, 0.01, 0, 0, tols, &depth), 1);
}

}  // namespace
