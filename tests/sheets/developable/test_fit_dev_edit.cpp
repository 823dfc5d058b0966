// Editing simple developables: radii kept on a ruling, reversed convexity,
// domain bounds, normal planes to the axis and placement by a coordinate
// system.

#include <gtest/gtest.h>

#include <cmath>

#include "datum_fixtures.h"
#include "developable_checks.h"
#include "numerics/vec3.h"
#include "sheets/developable/fit_dev.h"
#include "vxengine/vx_owners.h"

using Vorn::Math::distance;

namespace {

// Checks edits of simple developables: records with a type (2 plane, 3 cylinder, 4 cone), an axis,
// a radius, a half angle and a uv box, in metres and radians unless converted to part form. Every
// test starts from the same quarter cylinder and applies an edit or a query to it. The radii and
// convexity tests evaluate points on the old record and measure them against the new axis, so they
// check the surface itself and not just the stored fields. Refusals show up as distinct return
// codes, logged text or raised text.
class DevEdit : public fixtures::MillimetrePart {};

const double kEditTol[2] = {1e-7, 1e-6};

// A cylinder of radius 10 mm about z over a quarter turn and 50 mm.
LSFIT_simple_developable_geom_s Cylinder() {
  // The order is u min, v min, u max, v max, with u an angle and v a length along the axis.
  const double box[4] = {0, 0, devtest::kPi / 2, 0.05};
  LSFIT_simple_developable_geom_s g = devtest::record(3, 0.01, 0, box);
  // With the location at the origin, v equals part z, which the expected values below rely on.
  g.location[0] = g.location[1] = g.location[2] = 0;
  return g;
}

// The cross product's length is the distance from the axis only while the axis is a unit vector.
// The signed place along the axis comes back through the pointer.
double axisDistance(const LSFIT_simple_developable_geom_s& g, const double p[3], double* along) {
  double w[3], c[3];
  Vorn::Math::difference(p, g.location, w);
  *along = Vorn::Math::dot(w, g.axis);
  Vorn::Math::cross(w, g.axis, c);
  return Vorn::Math::length(c);
}

// The point lies on the patch's surface: its distance from the axis is the
// radius at its place along the axis.
void expectOnSurface(const LSFIT_simple_developable_geom_s& g, const double p[3]) {
  double along = 0;
  const double r = axisDistance(g, p, &along);
  EXPECT_NEAR(r, g.radius + along * std::tan(g.semi_angle), 1e-9);
}

TEST_F(DevEdit, RadiiEditKeepsTheRuling) {
  const LSFIT_simple_developable_geom_s cyl = Cylinder();
  double p0[3], p1[3];
  // The ruling at the middle of the u range, from v = 0 to v = 0.05. The 0.5 passed to the edit
  // names the same ruling, as half of pi / 2 is pi / 4.
  LSFIT_evaluate_simple_developable(&cyl, devtest::kPi / 4, 0.0, p0, nullptr, nullptr, nullptr);
  LSFIT_evaluate_simple_developable(&cyl, devtest::kPi / 4, 0.05, p1, nullptr, nullptr, nullptr);
  // Unequal radii give a cone, tried with the larger radius at either end. The last row differs by
  // 1e-8, below the 1e-7 tolerance, so it stays a cylinder with the mean radius 0.010000005.
  struct Row {
    double r1, r2;
    int type;
  } rows[] = {{0.010, 0.012, 4}, {0.012, 0.010, 4}, {0.011, 0.011, 3}, {0.010, 0.010 + 1e-8, 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.r1 << " " << r.r2);
    LSFIT_simple_developable_geom_s out;
    ASSERT_EQ(FIT_DEV_edit_radii_of_cone_keep_ruling(kEditTol, 0.5, r.r1, r.r2, &cyl, &out), 0);
    EXPECT_EQ(out.type, r.type);
    EXPECT_GE(out.semi_angle, 0.0);
    // The ruling's two ends are still on the surface, at the new radii, and
    // the location lies at the larger radius.
    double a0 = 0, a1 = 0;
    const double d0 = axisDistance(out, p0, &a0), d1 = axisDistance(out, p1, &a1);
    const double mean = 0.5 * (r.r1 + r.r2);
    EXPECT_NEAR(d0, r.type == 3 ? mean : r.r1, 1e-9);
    EXPECT_NEAR(d1, r.type == 3 ? mean : r.r2, 1e-9);
    expectOnSurface(out, p0);
    expectOnSurface(out, p1);
    // A near-equal pair takes the mean, which is 5e-9 below the larger radius, so the cylinder
    // rows need the looser bound.
    EXPECT_NEAR(out.radius, std::fmax(r.r1, r.r2), r.type == 3 ? 1e-8 : 1e-12);
    // The half angle is not negative, so the radius grows with v. With the location at the larger
    // radius, the patch must end at v = 0 and extend to negative v.
    EXPECT_NEAR(out.uv_box[3], 0.0, 1e-15);
    EXPECT_GT(out.uv_box[2], out.uv_box[0]);
  }
  // A plane is left alone; a difference of radii not below the ruling's
  // length is refused, growing or shrinking.
  const double box[4] = {0, 0, 1, 1};
  const LSFIT_simple_developable_geom_s plane = devtest::record(2, 0, 0, box);
  LSFIT_simple_developable_geom_s out = plane;
  // A marker value: it must survive, showing that a plane leaves the output unwritten.
  out.radius = 7;
  EXPECT_EQ(FIT_DEV_edit_radii_of_cone_keep_ruling(kEditTol, 0.5, 1, 2, &plane, &out), 0);
  EXPECT_EQ(out.radius, 7.0);
  EXPECT_EQ(FIT_DEV_edit_radii_of_cone_keep_ruling(kEditTol, 0.5, 1, 2, nullptr, &out), 1);
  const double length = 0.05;
  // The ruling keeps its length of 0.05, so the sine of the half angle is the radius difference
  // over 0.05 and must stay below 1. The first two rows fall short of that limit by just the
  // tolerance and are still refused.
  struct Bad {
    double r1, r2;
  } bad[] = {{0.01, 0.01 + length - kEditTol[0]}, {0.01 + length - kEditTol[0], 0.01}, {0.01, 0.01 + 2 * length}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(testing::Message() << b.r1 << " " << b.r2);
    const int from = ERROR_ask_log_count();
    EXPECT_EQ(FIT_DEV_edit_radii_of_cone_keep_ruling(kEditTol, 0.5, b.r1, b.r2, &cyl, &out), 2);
    EXPECT_TRUE(devtest::logged_since(from, "The input radii values are not acceptable."));
  }
}

TEST_F(DevEdit, ReversedConvexityKeepsTheMiddleRulingAndItsTangentPlane) {
  const LSFIT_simple_developable_geom_s cyl = Cylinder();
  LSFIT_simple_developable_geom_s out;
  tag_t sheet = 0;
  ASSERT_EQ(FIT_DEV_reverse_convexity_of_simple_developable_geom(true, &cyl, &out, &sheet), 0);
  ASSERT_NE(sheet, 0u);
  const Vorn::ScratchEntity owner(static_cast<int>(sheet));
  EXPECT_EQ(out.radius, cyl.radius);
  // The radius is unchanged, so an equal angle means an equal arc width.
  EXPECT_NEAR(out.uv_box[2] - out.uv_box[0], cyl.uv_box[2] - cyl.uv_box[0], 1e-9);
  double s[3], n[3], t[3];
  LSFIT_evaluate_simple_developable(&cyl, devtest::kPi / 4, 0.0, s, nullptr, t, n);
  expectOnSurface(out, s);
  // The new axis lies across the tangent plane from the old one.
  double toOld[3], toNew[3];
  Vorn::Math::difference(cyl.location, s, toOld);
  Vorn::Math::difference(out.location, s, toNew);
  // The two axes lie at 0.01 from the tangent plane on opposite sides, so the dot products with
  // its normal cancel.
  EXPECT_NEAR(Vorn::Math::dot(toOld, n), -Vorn::Math::dot(toNew, n), 1e-12);
  // A plane is copied.
  const double box[4] = {0, 0, 1, 1};
  const LSFIT_simple_developable_geom_s plane = devtest::record(2, 0, 0, box);
  EXPECT_EQ(FIT_DEV_reverse_convexity_of_simple_developable_geom(false, &plane, &out, &sheet), 0);
  EXPECT_EQ(out.type, 2);
  EXPECT_EQ(FIT_DEV_reverse_convexity_of_simple_developable_geom(false, nullptr, &out, &sheet), 1);
}

TEST_F(DevEdit, DomainEditsClampAtTheFullTurnAndTheApex) {
  const LSFIT_simple_developable_geom_s cyl = Cylinder();
  const double tol[2] = {1e-6, 0.01};
  LSFIT_simple_developable_geom_s cone = cyl;
  cone.type = 4;
  cone.semi_angle = 0.3;
  // The radius 0.01 + v tan(0.3) reaches zero here, at about v = -0.0323.
  const double apex = -0.01 / std::tan(0.3);
  // A positive delta widens the patch: it lowers bounds 0 and 1 (u min, v min) and raises bounds 2
  // and 3 (u max, v max).
  struct Row {
    const LSFIT_simple_developable_geom_s* g;
    int bound;
    // A length on the surface. Around the axis it is divided by the radius, so 0.001 / 0.01 turns
    // the bound by 0.1 radian; on a cone it runs along the ruling, so v changes by only cos(0.3)
    // of it.
    double delta;
    int index;
    double expected;
  } rows[] = {
      {&cyl, 2, 0.01 * (2 * devtest::kPi - devtest::kPi / 2 - 0.005), 2, 2 * devtest::kPi},  // within tol of 2 pi
      {&cyl, 2, 0.001, 2, devtest::kPi / 2 + 0.1},
      {&cyl, 0, 0.001, 0, 0.0},            // below 0 + tolerance: 0
      {&cyl, 1, 0.02, 1, -0.02},
      {&cyl, 3, 0.02, 3, 0.07},
      {&cone, 1, 1.0, 1, apex},            // past the apex: the apex
      {&cone, 1, 0.01, 1, -std::cos(0.3) * 0.01},
      {&cone, 3, 0.01, 3, 0.05 + std::cos(0.3) * 0.01},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.bound << " " << r.delta);
    LSFIT_simple_developable_geom_s out;
    double handle[3], direction[3];
    tag_t sheet = 0;
    ASSERT_EQ(FIT_DEV_edit_domain_of_simple_developable(false, tol, r.bound, r.delta, r.g, &out, handle, direction,
                                                        &sheet),
              0);
    EXPECT_NEAR(out.uv_box[r.index], r.expected, 1e-12);
  }
  LSFIT_simple_developable_geom_s out;
  double handle[3], direction[3];
  tag_t sheet = 0;
  // An unknown bound raises an error instead of returning a code, so the call is wrapped to catch
  // the text.
  EXPECT_EQ(devtest::raised_text([&] {
              FIT_DEV_edit_domain_of_simple_developable(false, tol, 4, 0.1, &cyl, &out, handle, direction, &sheet);
            }),
            "Unrecognizabe value of what_bound.");
  ASSERT_EQ(FIT_DEV_edit_domain_of_simple_developable(true, tol, 3, 0.01, &cyl, &out, handle, direction, &sheet), 0);
  EXPECT_NE(sheet, 0u);
  const Vorn::ScratchEntity owner(static_cast<int>(sheet));
}

TEST_F(DevEdit, NormalPlaneToTheAxis) {
  LSFIT_simple_developable_geom_s cyl = Cylinder();
  double uv[2], radius = 0, foot[3];
  PLN3_s plane;
  MTX4_s frame, inverse;
  // The two 0.5 values are fractions of the uv box, so v is 0.025 and the foot lies at that height
  // on the axis.
  ASSERT_EQ(FIT_DEV_ask_normal_plane_to_axis_of_cyl_or_cone('p', 1e-9, &cyl, 0.5, 0.5, uv, &radius, foot, &plane, &frame,
                                                            &inverse),
            0);
  EXPECT_NEAR(radius, 0.01, 1e-15);
  EXPECT_NEAR(foot[2], 0.025, 1e-15);
  EXPECT_NEAR(plane.normal[2], 1.0, 1e-15);
  EXPECT_NEAR(frame.m[8 + 2], 1.0, 1e-15);  // z along the axis
  // In part form: part units and degrees back.
  LSFIT_simple_developable_geom_s partForm = cyl;
  // Converts a copy in place, leaving the record in metres for the refusals below. The tolerance
  // grows from 1e-9 to 1e-6 with the change to millimetres, so it is the same length.
  FIT_DEV_convert_units_of_simple_developable_geom('u', &partForm);
  ASSERT_EQ(FIT_DEV_ask_normal_plane_to_axis_of_cyl_or_cone('u', 1e-6, &partForm, 0.5, 0.5, uv, &radius, foot, &plane,
                                                            &frame, &inverse),
            0);
  EXPECT_NEAR(uv[0], 45.0, 1e-9);
  EXPECT_NEAR(radius, 10.0, 1e-9);
  EXPECT_NEAR(foot[2], 25.0, 1e-9);
  EXPECT_NEAR(frame.m[14], 25.0, 1e-9);
  cyl.radius = 0.0;
  EXPECT_EQ(FIT_DEV_ask_normal_plane_to_axis_of_cyl_or_cone('p', 1e-9, &cyl, 0.5, 0.5, uv, &radius, foot, &plane, &frame,
                                                            &inverse),
            3);
  // The radius is still 0 here, so getting 2 and not 3 shows that the type is tested first.
  cyl.type = 2;
  EXPECT_EQ(FIT_DEV_ask_normal_plane_to_axis_of_cyl_or_cone('p', 1e-9, &cyl, 0.5, 0.5, uv, &radius, foot, &plane, &frame,
                                                            &inverse),
            2);
}

TEST_F(DevEdit, CompositeBodyPlacedByACoordinateSystem) {
  const LSFIT_simple_developable_geom_s cyl = Cylinder();
  tag_t sheet = 0;
  ASSERT_EQ(FIT_DEV_cre_sheet_from_simple_developable_geom(&cyl, &sheet), 0);
  const Vorn::ScratchEntity owner(static_cast<int>(sheet));
  VX_BOX_s before, after;
  // Taken before the transform, which moves the body in place under the same tag.
  ASSERT_EQ(VX_TOPOL_find_box(static_cast<int>(sheet), &before), 0);
  // The system's origin is 10 mm along x and the matrix adds 5 mm along y in its last row. Neither
  // rotates, so the box just shifts by 0.010 and 0.005, as the body is measured in metres.
  const CSYS_s csys = {{10, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
  const MTX4_s shift = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 5, 0, 1}};
  ASSERT_EQ(FIT_DEV_transform_cd_body_with_csys(&csys, &shift, sheet), 0);
  ASSERT_EQ(VX_TOPOL_find_box(static_cast<int>(sheet), &after), 0);
  EXPECT_NEAR(after.coord[0] - before.coord[0], 0.010, 1e-9);
  EXPECT_NEAR(after.coord[1] - before.coord[1], 0.005, 1e-9);
}

}  // namespace
