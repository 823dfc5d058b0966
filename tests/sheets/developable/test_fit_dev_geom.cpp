// Simple developable records: kernel sheets that agree with the record's
// evaluation, units conversion, placement, radius edits, edit handles,
// bounded planes and the near-flat test.

#include <gtest/gtest.h>

#include <cmath>

#include "datum_fixtures.h"
#include "developable_checks.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "sheets/developable/fit_dev.h"
#include "sheets/developable/fit_dev_module.h"
#include "vxengine/vx_owners.h"

using namespace devtest;

namespace {

// Runs each operation on a simple developable record and compares the result with
// LSFIT_evaluate_simple_developable, with the kernel's own box or with numbers worked by hand.
// Records hold metres and radians; type 2 is a plane, 3 a cylinder and 4 a cone, and uv_box runs u
// low, v low, u high, v high. The tests share nothing but the constant box below and the part of
// the fixture, and a sheet that is made goes to a ScratchEntity in the scope that made it. The
// formula test at the end needs no part, so it runs outside the fixture.
class DevGeom : public fixtures::MillimetrePart {};

// On a cylinder or cone u runs from 0.2 to 1.5 rad and v from -0.01 to 0.02 m; on a plane all four
// are lengths. No two bounds agree even in size, so a swapped or mirrored bound changes the
// result.
const double kCylBox[4] = {0.2, -0.01, 1.5, 0.02};

// The sheet of each type has its corners where the record evaluates them,
// the cone's v counted along the axis.
TEST_F(DevGeom, SheetCornersAreTheRecordsEvaluations) {
  const double planeBox[4] = {-0.01, -0.02, 0.03, 0.01};
  // The two cones have semi-angles of opposite sign, so the radius grows with v on one and shrinks
  // on the other. Neither reaches its apex inside the box: at 20 degrees the radius changes by at
  // most 0.02 * tan 20 = 0.0073 from 0.02.
  const LSFIT_simple_developable_geom_s rows[] = {
      record(2, 0, 0, planeBox),
      record(3, 0.02, 0, kCylBox),
      record(4, 0.02, 10 * kPi / 180, kCylBox),
      record(4, 0.02, -20 * kPi / 180, kCylBox),
  };
  for (const LSFIT_simple_developable_geom_s& g : rows) {
    SCOPED_TRACE(testing::Message() << "type " << g.type << " semi-angle " << g.semi_angle);
    tag_t sheet = 0;
    ASSERT_EQ(FIT_DEV_cre_sheet_from_simple_developable_geom(&g, &sheet), 0);
    ASSERT_NE(sheet, 0u);
    // Owned before the next ASSERT, which would leave the test at once and the sheet with no
    // owner.
    const Vorn::ScratchEntity owner(static_cast<int>(sheet));
    const auto vertices = vertices_of(static_cast<int>(sheet));
    // Bit 0 of corner picks the u bound and bit 1 the v bound: corner 1 is (uv_box[2], uv_box[1]),
    // corner 2 is (uv_box[0], uv_box[3]).
    for (int corner = 0; corner < 4; ++corner) {
      double p[3];
      ASSERT_EQ(LSFIT_evaluate_simple_developable(&g, g.uv_box[corner & 1 ? 2 : 0], g.uv_box[corner & 2 ? 3 : 1], p,
                                                  nullptr, nullptr, nullptr),
                0);
      // The corner is looked for among all vertices, so the order in which the kernel lists them
      // does not matter.
      EXPECT_TRUE(has_vertex_at(vertices, p, 1e-9)) << "corner " << corner;
    }
  }
  LSFIT_simple_developable_geom_s bad = record(5, 0, 0, planeBox);
  // Starts at 7 so that the 0 checked below can only come from the refused call clearing its
  // output.
  tag_t sheet = 7;
  const int from = ERROR_ask_log_count();
  EXPECT_EQ(FIT_DEV_cre_sheet_from_simple_developable_geom(&bad, &sheet), 1);
  EXPECT_EQ(sheet, 0u);
  EXPECT_TRUE(logged_since(from, "Unrecognizable value for the simple developable type."));
  EXPECT_EQ(FIT_DEV_cre_sheet_from_simple_developable_geom(nullptr, &sheet), 1);
  EXPECT_TRUE(logged_since(from, "The input simple developable geomtery is null."));
}

// Evaluation: derivatives are those of the surface (a central difference),
// the normal is du x dv made unit, for each type.
TEST_F(DevGeom, EvaluationDerivativesAndNormal) {
  const LSFIT_simple_developable_geom_s rows[] = {record(2, 0, 0, kCylBox), record(3, 0.02, 0, kCylBox),
                                                  record(4, 0.02, 0.3, kCylBox)};
  for (const LSFIT_simple_developable_geom_s& g : rows) {
    SCOPED_TRACE(g.type);
    // With h = 1e-6 the central difference is off by about h * h times the third derivative, and
    // by rounding of some 1e-11 at these coordinates. Both stay far below the 1e-7 allowed; a much
    // smaller h would let the rounding grow.
    const double u = 0.7, v = 0.013, h = 1e-6;
    double p[3], du[3], dv[3], n[3], a[3], b[3];
    ASSERT_EQ(LSFIT_evaluate_simple_developable(&g, u, v, p, du, dv, n), 0);
    LSFIT_evaluate_simple_developable(&g, u + h, v, a, nullptr, nullptr, nullptr);
    LSFIT_evaluate_simple_developable(&g, u - h, v, b, nullptr, nullptr, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR((a[i] - b[i]) / (2 * h), du[i], 1e-7);
    LSFIT_evaluate_simple_developable(&g, u, v + h, a, nullptr, nullptr, nullptr);
    LSFIT_evaluate_simple_developable(&g, u, v - h, b, nullptr, nullptr, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR((a[i] - b[i]) / (2 * h), dv[i], 1e-7);
    double c[3];
    // The derivatives are not unit vectors: on the cylinder du has the length of the radius, 0.02,
    // and dv has length 1. The cross product therefore has to be divided by its length before it
    // is compared with n.
    Vorn::Math::cross(du, dv, c);
    const double len = Vorn::Math::length(c);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i] / len, n[i], 1e-12);
  }
}

TEST_F(DevGeom, UnitsConversionRoundTripsAndRefusals) {
  const LSFIT_simple_developable_geom_s rows[] = {record(2, 0, 0, kCylBox), record(3, 0.02, 0, kCylBox),
                                                  record(4, 0.02, 0.3, kCylBox)};
  for (const LSFIT_simple_developable_geom_s& g : rows) {
    SCOPED_TRACE(g.type);
    LSFIT_simple_developable_geom_s c = g;
    // The part is in millimetres, so 'u' multiplies lengths by 1000 and 'p' below goes back to
    // metres. Both work in place on the same record.
    FIT_DEV_convert_units_of_simple_developable_geom('u', &c);
    EXPECT_NEAR(c.location[1], 20.0, 1e-12);
    EXPECT_NEAR(c.handle[2], 60.0, 1e-12);
    EXPECT_NEAR(c.uv_box[3], 20.0, 1e-12);
    // v is a length on each type, but u is a length only on a plane. The same 0.2 becomes 200
    // there and about 11.46 degrees on a cylinder or cone.
    if (g.type == 2) {
      EXPECT_EQ(c.radius, g.radius);  // a plane's radius and semi-angle stay
      EXPECT_EQ(c.semi_angle, g.semi_angle);
      EXPECT_NEAR(c.uv_box[0], 200.0, 1e-12);
    } else {
      EXPECT_NEAR(c.radius, 20.0, 1e-12);
      EXPECT_NEAR(c.uv_box[0], 0.2 * 180 / kPi, 1e-12);  // angles in degrees
      EXPECT_NEAR(c.uv_box[1], -10.0, 1e-12);
      EXPECT_NEAR(c.semi_angle, g.semi_angle * 180 / kPi, 1e-12);
    }
    FIT_DEV_convert_units_of_simple_developable_geom('p', &c);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(c.uv_box[i], g.uv_box[i], 1e-15);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.location[i], g.location[i], 1e-15);
    // The tolerance is relative to the radius, so a radius of 0 has to come back exactly.
    EXPECT_NEAR(c.radius, g.radius, 1e-15 * std::fabs(g.radius));
    EXPECT_NEAR(c.semi_angle, g.semi_angle, 1e-15);
  }
  // A bad code or a record of an unknown type is refused before anything is
  // scaled.
  struct Bad {
    char code;
    int type;
    const char* text;
  } bad[] = {{'x', 3, "Unrecognizable units request."}, {'u', 5, "Unrecognizable simple developable type."},
             {'p', 0, "Unrecognizable simple developable type."}};
  for (const Bad& b : bad) {
    LSFIT_simple_developable_geom_s c = record(b.type, 0.02, 0, kCylBox);
    // The copy is compared exactly, one value from each group that a conversion scales: location,
    // handle and uv box.
    const LSFIT_simple_developable_geom_s before = c;
    EXPECT_EQ(raised_text([&] { FIT_DEV_convert_units_of_simple_developable_geom(b.code, &c); }), b.text);
    EXPECT_EQ(c.location[0], before.location[0]);
    EXPECT_EQ(c.handle[0], before.handle[0]);
    EXPECT_EQ(c.uv_box[1], before.uv_box[1]);
  }
}

TEST_F(DevGeom, PlacingByMatrixAndAtAnOrigin) {
  // A quarter turn about z and a shift: points move, directions turn.
  LSFIT_simple_developable_geom_s g = record(3, 0.02, 0, kCylBox);
  // Points are row vectors and the shift sits in m[12] to m[14]. The location (0.01, 0.02) goes to
  // x = -0.02 + 1 and y = 0.01 + 2. Directions take no shift, so the reference along x becomes y
  // and the axis along z stays.
  MTX4_s m = {{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}};
  FIT_DEV_transform_simple_developable_geom(&m, &g);
  EXPECT_NEAR(g.location[0], 1 - 0.02, 1e-15);
  EXPECT_NEAR(g.location[1], 2 + 0.01, 1e-15);
  EXPECT_NEAR(g.ref_direction[1], 1.0, 1e-15);
  EXPECT_NEAR(g.axis[2], 1.0, 1e-15);
  EXPECT_EQ(g.radius, 0.02);
  // The weight guard: w = 0 divides by 1e-19.
  LSFIT_simple_developable_geom_s w = record(2, 0, 0, kCylBox);
  // The fourth column is all zero, so w is 0 for every point. The location's x of 0.01 then
  // becomes 1e17, checked to within a tenth of that.
  MTX4_s flat = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}};
  FIT_DEV_transform_simple_developable_geom(&flat, &w);
  EXPECT_NEAR(w.location[0], 0.01 / 1e-19, 1e-3 / 1e-19);

  // At an origin: a cylinder's axis along row 0, its reference along row 1,
  // the handle at the origin; the sheet covers the same shape moved.
  const LSFIT_simple_developable_geom_s in = record(3, 0.02, 0, kCylBox);
  // Row 0 is y, row 1 is z and row 2 is x, a right-handed frame whose rows all differ from the
  // record's own directions. A row taken in the wrong role therefore shows up in the axis or the
  // reference.
  const MTX3_s rows = {{0, 1, 0, 0, 0, 1, 1, 0, 0}};
  MTX4_s placement;
  LSFIT_simple_developable_geom_s out;
  tag_t sheet = 0;
  ASSERT_EQ(FIT_DEV_transform_simple_developable(true, Vorn::Math::Point3{0.1, 0.2, 0.3}, &rows, &in, &placement, &out,
                                                 &sheet),
            0);
  ASSERT_NE(sheet, 0u);
  const Vorn::ScratchEntity owner(static_cast<int>(sheet));
  EXPECT_NEAR(out.axis[1], 1.0, 1e-12);
  EXPECT_NEAR(out.ref_direction[2], 1.0, 1e-12);
  EXPECT_NEAR(out.handle[0], 0.1, 1e-12);
  EXPECT_NEAR(out.handle[2], 0.3, 1e-12);
  // The placement's translation is the origin itself, 0.1, and not the shift of the handle from
  // its old place, 0.1 - 0.04 = 0.06.
  EXPECT_EQ(placement.m[12], 0.1);
  // The location keeps its place relative to the handle: in's location lies
  // (-0.03, -0.03, -0.03) from its handle, now seen in the new frame.
  const double rel[3] = {out.location[0] - 0.1, out.location[1] - 0.2, out.location[2] - 0.3};
  // Only the length of the offset is compared, sqrt(3 * 0.03 * 0.03) = 0.052, because a rigid move
  // keeps it in any frame.
  EXPECT_NEAR(Vorn::Math::length(rel), std::sqrt(3 * 0.03 * 0.03), 1e-12);
  // A plane: normal along row 2, reference along row 0.
  const LSFIT_simple_developable_geom_s plane = record(2, 0, 0, kCylBox);
  // The variable still holds the first sheet's tag here, so the 0 below shows that the output is
  // cleared when no sheet is asked for. The owner keeps its own copy of the tag.
  ASSERT_EQ(FIT_DEV_transform_simple_developable(false, Vorn::Math::Point3{}, &rows, &plane, &placement, &out, &sheet),
            0);
  EXPECT_EQ(sheet, 0u);
  EXPECT_NEAR(out.axis[0], 1.0, 1e-12);
  EXPECT_NEAR(out.ref_direction[1], 1.0, 1e-12);
}

// A new radius moves the axis so that one ruling stays where it was: the one at the u given, or
// the middle one when no u is given. Going from 0.02 to 0.03 shifts the axis by 0.01 away from
// that ruling.
TEST_F(DevGeom, RadiusEditKeepsTheRulingAndClampsU) {
  const LSFIT_simple_developable_geom_s cyl = record(3, 0.02, 0, kCylBox);
  // The least radius an edit may give; the last row asks for 0.001 and gets 0.005.
  const double tol[1] = {0.005};
  struct Row {
    bool use_u;
    double u, radius, kept_u, new_radius;
  } rows[] = {
      {false, 0, 0.03, 0.5 * (0.2 + 1.5), 0.03},  // the middle ruling
      {true, 0.9, 0.01, 0.9, 0.01},
      {true, 0.2 + 1e-10, 0.03, 0.2, 0.03},  // at u low + 1e-10: u low
      {true, -4, 0.03, 0.2, 0.03},
      {true, 1.5 - 1e-10, 0.03, 1.5, 0.03},  // at u high - 1e-10: u high
      {true, 0.9, 0.001, 0.9, 0.005},        // below tolerances[0]
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "u " << r.u << " radius " << r.radius);
    LSFIT_simple_developable_geom_s out;
    tag_t sheet = 0;
    ASSERT_EQ(FIT_DEV_edit_radius_of_simple_developable(false, tol, r.use_u, r.u, r.radius, &cyl, &out, &sheet), 0);
    EXPECT_NEAR(out.radius, r.new_radius, 1e-15);
    double before[3], after[3], end0[3], end1[3];
    // The ruling is compared at two points, v = 0 here and v = 0.02 below. One point would not
    // notice an axis that had tilted.
    LSFIT_evaluate_simple_developable(&cyl, r.kept_u, 0.0, before, nullptr, nullptr, nullptr);
    LSFIT_evaluate_simple_developable(&out, r.kept_u, 0.0, after, nullptr, nullptr, nullptr);
    EXPECT_NEAR(Vorn::Math::distance(before, after), 0.0, 1e-12);
    LSFIT_evaluate_simple_developable(&cyl, r.kept_u, 0.02, end0, nullptr, nullptr, nullptr);
    LSFIT_evaluate_simple_developable(&out, r.kept_u, 0.02, end1, nullptr, nullptr, nullptr);
    EXPECT_NEAR(Vorn::Math::distance(end0, end1), 0.0, 1e-12);
  }
  // A plane comes back as it was.
  const LSFIT_simple_developable_geom_s plane = record(2, 0, 0, kCylBox);
  LSFIT_simple_developable_geom_s out;
  tag_t sheet = 0;
  // A sheet is asked for and the radius given is 5, yet for a plane the call succeeds, makes no
  // sheet and ignores the radius.
  EXPECT_EQ(FIT_DEV_edit_radius_of_simple_developable(true, tol, false, 0, 5, &plane, &out, &sheet), 0);
  EXPECT_EQ(sheet, 0u);
  // A byte comparison covers all fields at once, so it needs the record to be copied whole.
  EXPECT_EQ(std::memcmp(&out, &plane, sizeof plane), 0);
  // With a sheet: made from the edited record.
  ASSERT_EQ(FIT_DEV_edit_radius_of_simple_developable(true, tol, false, 0, 0.03, &cyl, &out, &sheet), 0);
  EXPECT_NE(sheet, 0u);
  const Vorn::ScratchEntity owner(static_cast<int>(sheet));
}

TEST_F(DevGeom, EditHandlesPointOutOfEachBound) {
  const LSFIT_simple_developable_geom_s g = record(3, 0.02, 0, kCylBox);
  // Bounds are numbered as in uv_box. Each handle sits in the middle of the other parameter's
  // range: u = (0.2 + 1.5) / 2 = 0.85 or v = (-0.01 + 0.02) / 2 = 0.005. The sign is -1 at a low
  // bound and 1 at a high one.
  struct Row {
    int bound;
    double u, v;
    bool along_u;
    double sign;
  } rows[] = {{0, 0.2, 0.005, true, -1}, {1, 0.85, -0.01, false, -1}, {2, 1.5, 0.005, true, 1},
              {3, 0.85, 0.02, false, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.bound);
    double p[3], d[3], q[3], du[3], dv[3];
    FIT_DEV_ask_edit_handle_of_simple_developable(r.bound, &g, p, d);
    LSFIT_evaluate_simple_developable(&g, r.u, r.v, q, du, dv, nullptr);
    // The direction is the plain derivative, not a unit vector: across a u bound of this cylinder
    // its length is 0.02.
    const double* e = r.along_u ? du : dv;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(p[i], q[i], 1e-15);
      EXPECT_NEAR(d[i], r.sign * e[i], 1e-15);
    }
  }
  double p[3], d[3];
  EXPECT_EQ(raised_text([&] { FIT_DEV_ask_edit_handle_of_simple_developable(4, &g, p, d); }),
            "Unrecognizabe value of what_bound.");
}

TEST_F(DevGeom, BoundedPlaneCoversTheBox) {
  const double point[3] = {0.05, 0.03, 0.04}, normal[3] = {0, 0, 1};
  const double box[6] = {0, 0, 0.04, 0.1, 0.06, 0.04};
  // The margin is a fraction of the extent added on each side: 0.1 turns 0.1 into 0.1 * 1.2 = 0.12
  // and 0.06 into 0.072.
  struct Row {
    double margin, width, height;
  } rows[] = {{0.0, 0.1, 0.06}, {0.1, 0.12, 0.072}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.margin);
    tag_t sheet = 0;
    LSFIT_simple_developable_geom_s g;
    ASSERT_EQ(FIT_DEV_create_bounded_plane_by_box(true, point, normal, box, r.margin, &sheet, &g), 0);
    ASSERT_NE(sheet, 0u);
    const Vorn::ScratchEntity owner(static_cast<int>(sheet));
    EXPECT_EQ(g.type, 2);
    EXPECT_EQ(g.radius, 1e19);
    EXPECT_EQ(g.handle[0], 0.05);
    const double du = g.uv_box[2] - g.uv_box[0], dv = g.uv_box[3] - g.uv_box[1];
    // The in-plane axes are the frame's choice: the extents are the box's
    // in one order or the other.
    EXPECT_NEAR(std::min(du, dv), std::min(r.width, r.height), 1e-12);
    EXPECT_NEAR(std::max(du, dv), std::max(r.width, r.height), 1e-12);
    // The kernel's box is taken along the part's x and y, so here width and height can be told
    // apart whatever in-plane axes the record has.
    VX_BOX_s b;
    ASSERT_EQ(VX_TOPOL_find_box(static_cast<int>(sheet), &b), 0);
    EXPECT_NEAR(b.coord[3] - b.coord[0], r.width, 1e-6);
    EXPECT_NEAR(b.coord[4] - b.coord[1], r.height, 1e-6);
  }
  // A box of one point gives a zero box.
  const double dot[6] = {0.05, 0.03, 0.04, 0.05, 0.03, 0.04};
  LSFIT_simple_developable_geom_s g;
  tag_t sheet = 0;
  // As the margin is a fraction, even 0.5 adds nothing to an extent of zero.
  ASSERT_EQ(FIT_DEV_create_bounded_plane_by_box(false, point, normal, dot, 0.5, &sheet, &g), 0);
  EXPECT_EQ(sheet, 0u);
  EXPECT_NEAR(g.uv_box[2] - g.uv_box[0], 0.0, 1e-15);
  EXPECT_NEAR(g.uv_box[3] - g.uv_box[1], 0.0, 1e-15);
}

TEST(DevGeomFormulas, NearFlatAndCurvatureFromChord) {
  // The curvature is 2 * sin(angle) / chord with the angle in degrees: 2 * sin 30 / 2 = 0.5. A
  // chord as short as 0.5e-10 gives 0 and not a huge curvature.
  EXPECT_EQ(FIT_DEV__ask_curvature_from_chord(30, 0.5e-10), 0.0);
  EXPECT_NEAR(FIT_DEV__ask_curvature_from_chord(30, 2.0), 0.5, 1e-15);
  const double same[6] = {1, 2, 3, 1, 2, 3}, apart[6] = {0, 0, 0, 0, 0, 100};
  // A shape is nearly flat when its radius exceeds D / (2 * sin 2.4 degrees). From 10 to 11
  // degrees at radius 1000 the chord is D = 2000 * sin 0.5 = 17.45 and the limit 208.4, so it is
  // flat. In the last two rows the points, 100 apart, outweigh the chord.
  struct Row {
    double radius, a0, a1;
    const double* points;
    bool flat;
  } rows[] = {
      {1000, 10, 11, same, true},    // D = 17.45: the limit radius 208.4
      {1000, 10, 20, same, false},   // D = 174.3: the limit radius 2081
      {1000, 0, 0, same, false},     // D = 0: no curvature
      {100, 0, 1, apart, false},     // D ~ 100: the limit radius ~ 1194
      {2000, 0, 1, apart, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.radius << " " << r.a1 - r.a0);
    const double range[2] = {r.a0, r.a1};
    EXPECT_EQ(FIT_DEV__is_simple_developable_nearly_flat(r.radius, range, r.points, 2.4), r.flat);
  }
}

}  // namespace
