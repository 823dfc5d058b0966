// Inertia ellipsoid of a body, projection of points on a sheet and the
// maximum-area view of a sheet (kernel units).

#include <gtest/gtest.h>

#include <cmath>

#include "datum_fixtures.h"
#include "developable_checks.h"
#include "document/rm.h"
#include "document/update.h"
#include "kernel_fixtures.h"
#include "numerics/vec3.h"
#include "sheets/developable/fit_dev.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

using namespace devtest;
using Vorn::Math::Vector3;

namespace {

// Sheets made by a test are held in owners, so they are deleted even when a fatal assertion ends
// the test early.
class DevView : public fixtures::MillimetrePart {
 protected:
  // The plane z = 40 mm over 100 x 60 mm.
  int TopSheet() {
    // Kernel lengths are metres: 0.1 by 0.06, with the plane at 0.04.
    const double box[4] = {0, 0, 0.1, 0.06};
    LSFIT_simple_developable_geom_s g = record(2, 0, 0, box);
    g.location[0] = g.location[1] = 0;
    g.location[2] = 0.04;
    tag_t sheet = 0;
    EXPECT_EQ(FIT_DEV_cre_sheet_from_simple_developable_geom(&g, &sheet), 0);
    owners.emplace_back(static_cast<int>(sheet));
    return static_cast<int>(sheet);
  }
  int FacetBodies() { return devtest::facet_bodies(part, true); }
  void TearDown() override {
    UPDATE_do_delete_no_update();
    // The owners are emptied before the base tear-down, while the part the sheets were made in
    // still exists.
    owners.clear();
    MillimetrePart::TearDown();
  }
  std::vector<Vorn::ScratchEntity> owners;
};

// The length of the cross product is |a| |b| times the sine of the angle, so tol bounds that sine
// whatever the lengths. Opposite directions pass as parallel, and so does a zero vector.
bool parallel(const double* a, const double* b, double tol) {
  double c[3];
  Vorn::Math::cross(a, b, c);
  return Vorn::Math::length(c) <= tol * Vorn::Math::length(a) * Vorn::Math::length(b);
}

TEST_F(DevView, InertiaEllipsoidOfABlock) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  int body = block.body;
  double centre[3], moments[3];
  Vector3 axes[3];
  ASSERT_EQ(FIT_DEV_ask_inertia_ellipsoid(1, &body, 0.99, centre, moments, axes), 0);
  // The centre is half of 100, 60 and 40 mm, in metres; the block stands on z = 0 with a corner at
  // the origin.
  EXPECT_NEAR(centre[0], 0.05, 1e-9);
  EXPECT_NEAR(centre[1], 0.03, 1e-9);
  EXPECT_NEAR(centre[2], 0.02, 1e-9);
  // The principal axes of a block are its edges' directions.
  for (const Vector3& a : axes) {
    EXPECT_NEAR(Vorn::Math::length(a), 1.0, 1e-9);
    // In a unit vector a component of magnitude 1 leaves zero for the other two. This accepts the
    // axes in either sense and in any order.
    EXPECT_NEAR(std::fmax(std::fabs(a.x), std::fmax(std::fabs(a.y), std::fabs(a.z))), 1.0, 1e-9);
  }
  // No bodies: 1 without a kernel call.
  const long calls = VXT_call_count();
  EXPECT_EQ(FIT_DEV_ask_inertia_ellipsoid(0, &body, 0.99, centre, moments, axes), 1);
  EXPECT_EQ(FIT_DEV_ask_inertia_ellipsoid(1, nullptr, 0.99, centre, moments, axes), 1);
  EXPECT_EQ(VXT_call_count(), calls);
  // The centre found for the block was at x = 0.05, so the zero shows that a refused call clears
  // its output.
  EXPECT_EQ(centre[0], 0.0);
}

TEST_F(DevView, ProjectionOnASheet) {
  const int sheet = TopSheet();
  // The distance is the sheet's height less the point's: 0.04 - 0.05 = -0.01 above and 0.04 - 0.03
  // = 0.01 below. For the point beyond the edge the offset to the nearest sheet point is (0.01, 0,
  // -0.01), of length 0.0141, but the expected distance is its part along the normal, -0.01. The
  // angle, in degrees, decides only whether along is set.
  struct Row {
    double p[3];
    double angle;
    double distance;
    bool along;
  } rows[] = {
      {{0.05, 0.03, 0.05}, 0.5, -0.01, true},     // above the middle
      {{0.02, 0.01, 0.04}, 0.5, 0.0, true},       // on the sheet
      {{0.02, 0.01, 0.03}, 0.5, 0.01, true},      // below
      {{-0.01, 0.03, 0.05}, 0.5, -0.01, false},   // beyond the edge x = 0
      {{-0.01, 0.03, 0.05}, 60.0, -0.01, true},   // 45 degrees off, within 60
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.p[0] << " " << r.p[2]);
    evalsurf_s eval{};
    tag_t face = 0, surface = 0;
    double distance = 9;
    // Reserved and orientation start opposite to what is expected below, so both have to be
    // written by the call.
    logical along = false, reserved = true, orientation = false;
    ASSERT_EQ(FIT_DEV_proj_pt_on_kv_sheet(r.p, static_cast<tag_t>(sheet), r.angle, &eval, &face, &surface, &distance,
                                          &along, &reserved, &orientation),
              0);
    EXPECT_NE(face, 0u);
    EXPECT_NE(surface, 0u);
    EXPECT_NEAR(distance, r.distance, 1e-9);
    EXPECT_EQ(along, r.along);
    EXPECT_FALSE(reserved);
    EXPECT_TRUE(orientation);
    EXPECT_NEAR(eval.point[2], 0.04, 1e-12);
    EXPECT_NEAR(std::fabs(eval.rest[2]), 1.0, 1e-12);
    EXPECT_NEAR(eval.su[0], 1.0, 1e-12);  // the plane's own derivatives
    EXPECT_NEAR(eval.suu[0], 0.0, 1e-12);
  }
  evalsurf_s eval{};
  tag_t face = 0, surface = 0;
  double distance = 0;
  logical along = false, reserved = false, orientation = false;
  const double p[3] = {0, 0, 0};
  const int from = ERROR_ask_log_count();
  EXPECT_EQ(FIT_DEV_proj_pt_on_kv_sheet(p, 0, 0.5, &eval, &face, &surface, &distance, &along, &reserved, &orientation),
            1);
  EXPECT_TRUE(logged_since(from, "The input sheet is null tag."));
}

TEST_F(DevView, MaximumAreaViewOfAPlaneSheet) {
  const int sheet = TopSheet();
  const double tol[2] = {1e-6, 0.5};
  double point[3], chosen[3];
  ASSERT_EQ(FIT_DEV_ask_max_area_view_of_sheet_body_2(tol, static_cast<tag_t>(sheet), point, chosen), 0);
  const double z[3] = {0, 0, 1};
  EXPECT_TRUE(parallel(chosen, z, 1e-9));
  EXPECT_NEAR(point[0], 0.05, 1e-9);  // the centre of gravity
  EXPECT_NEAR(point[2], 0.04, 1e-9);
  // No facet body may be left in the part when the call returns.
  EXPECT_EQ(FacetBodies(), 0);

  // Given a view 20 degrees off z and the coordinate axes: nothing is
  // faceted, the view leads and the axes are rebuilt about it.
  const double c = std::cos(20 * kPi / 180), s = std::sin(20 * kPi / 180);
  // At 20 degrees off z no axis is within 10 degrees, so the view itself is chosen. It is given
  // pointing down, with z = -c, and must come back reversed in place.
  double view[3] = {s, 0, -c};
  Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double at[3] = {0.05, 0.03, 0.05};
  const int calls = VXP_entity_count();
  ASSERT_EQ(FIT_DEV_ask_max_area_view_of_sheet_body(true, tol, static_cast<tag_t>(sheet), at, view, axes, chosen), 0);
  EXPECT_EQ(VXP_entity_count(), calls);
  EXPECT_EQ(FacetBodies(), 0);
  EXPECT_NEAR(view[2], c, 1e-12);  // turned to the face normal
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(chosen[i], view[i], 1e-12);
  for (int i = 0; i < 3; ++i) {
    // The index (i + 1) % 3 covers the pairs 0-1, 1-2 and 2-0, so all three right angles are
    // checked.
    EXPECT_NEAR(Vorn::Math::length(axes[i]), 1.0, 1e-12);
    EXPECT_NEAR(Vorn::Math::dot(axes[i], axes[(i + 1) % 3]), 0.0, 1e-12);
  }
  // Within 10 degrees the closest axis is chosen.
  const double c5 = std::cos(5 * kPi / 180), s5 = std::sin(5 * kPi / 180);
  // Five degrees off z is within the limit, so the z axis replaces the view as the choice and,
  // with reordering on, moves to the front of axes2.
  double near[3] = {s5, 0, c5};
  Vector3 axes2[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  ASSERT_EQ(FIT_DEV_ask_max_area_view_of_sheet_body(true, tol, static_cast<tag_t>(sheet), at, near, axes2, chosen), 0);
  EXPECT_NEAR(std::fabs(chosen[2]), 1.0, 1e-12);
  EXPECT_NEAR(axes2[0].z, 1.0, 1e-12);
  // Without reorder the axes stay and the nearer of the first two is chosen.
  Vector3 axes3[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Against x and y the components are 0.2 and 0.9, so y is chosen; z is not a candidate here.
  double tilted[3] = {0.2, 0.9, 0.3};
  ASSERT_EQ(FIT_DEV_ask_max_area_view_of_sheet_body(false, tol, static_cast<tag_t>(sheet), at, tilted, axes3, chosen), 0);
  EXPECT_EQ(axes3[0].x, 1.0);
  EXPECT_NEAR(chosen[1], 1.0, 1e-12);

  const int from = ERROR_ask_log_count();
  // Sheet, view and axes are all null or zero; the message expected is the one about the sheet.
  double zero[3] = {0, 0, 0};
  Vector3 none[3] = {};
  EXPECT_EQ(FIT_DEV_ask_max_area_view_of_sheet_body(true, tol, 0, at, zero, none, chosen), 1);
  EXPECT_TRUE(logged_since(from, "The input sheet is null."));
}

}  // namespace
