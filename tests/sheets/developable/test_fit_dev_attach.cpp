// Attachment edges: reference rulings and orientation flags on planes and
// cylinders, attachment faces, and the defining data of new cylinders and
// cones with their refusals.

#include <gtest/gtest.h>

#include <cmath>

#include "curve_samples/optcrv_edge.h"
#include "datum_fixtures.h"
#include "numerics/vec3.h"
#include "developable_checks.h"
#include "sheets/developable/fit_dev_attach.h"
#include "sheets/developable/fit_dev_labels.h"
#include "vxengine/vx_owners.h"

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace {

// Checks how an attachment edge is turned into a reference ruling with a direction and two ends,
// and how that ruling then defines a new cylinder or cone. Each test makes a sheet, labels its
// edges and works on edges[0], the first in label order. The ruling's ends and its normalised
// direction are passed on to the calls that compute axis, length and angles. Sheets are built in
// metres, but results are compared in millimetres and cone angles in degrees.
class DevAttach : public fixtures::MillimetrePart {
 protected:
  // The face of a record's sheet and its edges in label order.
  int Face(const LSFIT_simple_developable_geom_s& g) { return devtest::face_of_new_sheet(g, owners); }
  void TearDown() override {
    // The sheets are released before the base fixture is torn down, while the part they were made
    // in is still set up.
    owners.clear();
    MillimetrePart::TearDown();
  }
  // Face() returns a bare tag, so the owner of its sheet has to live here until the test ends;
  // otherwise the face would go with its body.
  std::vector<Vorn::ScratchEntity> owners;
  const double tols[2] = {0.0254, 0.5};
};

// The plane z = 30 mm over x 10..40, y 20..80 (part units).
LSFIT_simple_developable_geom_s PlaneZ30() {
  // record() puts the origin at (10, 20, 30) mm with u along x and v along y, so 10 + 30 = 40 and
  // 20 + 60 = 80 give the far corner.
  const double box[4] = {0, 0, 0.03, 0.06};
  return devtest::record(2, 0, 0, box);
}

TEST_F(DevAttach, ReferenceRulingsAndFlags) {
  const int plane = Face(PlaneZ30());
  int n = 0;
  tag_t edges[FIT_DEV_max_edges];
  int labels[FIT_DEV_max_edges];
  ASSERT_EQ(FIT_DEV_ask_labels_of_edges_for_planar_face(tols, false, static_cast<tag_t>(plane), nullptr, false, &n,
                                                        edges, labels),
            0);
  // The first edge in label order lies at u = 0, the line x = 10 from y = 20 to 80. Its middle is
  // therefore (10, 50).
  const tag_t onUZero = edges[0];
  for (bool flag : {true, false}) {
    Point3 p, ends[2];
    Vector3 d;
    ASSERT_EQ(FIT_DEV_ask_ref_ruling_of_attachment_edge(static_cast<tag_t>(plane), flag, onUZero, &p, &d, ends), 0);
    EXPECT_NEAR(p.x, 10.0, 1e-9);
    EXPECT_NEAR(p.y, 50.0, 1e-9);
    // Along the edge whatever the flag; the ends ordered along it.
    EXPECT_NEAR(std::fabs(d.y) / Vorn::Math::length(d), 1.0, 1e-9);
    // The product is not negative whichever way the ruling points, so this tests the order of the
    // ends without fixing the direction.
    EXPECT_GE((ends[1].y - ends[0].y) * d.y, 0.0);
  }
  EXPECT_EQ(FIT_DEV_ask_att_face(onUZero), static_cast<tag_t>(plane));
  EXPECT_EQ(FIT_DEV_ask_att_face(0), 0u);

  // A cylinder: its rulings' direction, reversed with the flag false.
  const double box[4] = {0.2, -0.01, 1.5, 0.02};
  // The u range 0.2 to 1.5 radians is only part of a turn, so the face has straight edges along
  // its rulings, and edges[0] is one of them.
  const int cyl = Face(devtest::record(3, 0.02, 0, box));
  ASSERT_EQ(FIT_DEV_ask_labels_of_edges_for_cylinder_or_cone(tols, true, static_cast<tag_t>(cyl), true, true, &n, edges,
                                                             labels),
            0);
  Point3 p, a[2], b[2];
  Vector3 d, e;
  ASSERT_EQ(FIT_DEV_ask_ref_ruling_of_attachment_edge(static_cast<tag_t>(cyl), true, edges[0], &p, &d, a), 0);
  ASSERT_EQ(FIT_DEV_ask_ref_ruling_of_attachment_edge(static_cast<tag_t>(cyl), false, edges[0], &p, &e, b), 0);
  EXPECT_NEAR(d.z, 1.0, 1e-9);
  EXPECT_NEAR(e.z, -1.0, 1e-9);
  // Reversing the flag swaps the ends along with the direction: the first end under true is the
  // second under false.
  EXPECT_NEAR(a[0].z, b[1].z, 1e-9);
  bool flag = false;
  // This is the inverse of the query above: the direction obtained with the flag false must give
  // false back.
  ASSERT_EQ(FIT_DEV_ask_orientation_flag_of_ref_ruling(static_cast<tag_t>(cyl), &p, &e, &flag), 0);
  EXPECT_FALSE(flag);
  // The anchor's flag: true without a unit direction.
  const Vector3 half{0, 0, -0.5}, down{0, 0, -1};
  EXPECT_EQ(FIT_DEV_ask_ref_ruling_orientation_for_anchor(nullptr, nullptr, static_cast<tag_t>(cyl), &flag), 0);
  EXPECT_TRUE(flag);
  EXPECT_EQ(FIT_DEV_ask_ref_ruling_orientation_for_anchor(&p, &half, static_cast<tag_t>(cyl), &flag), 0);
  EXPECT_TRUE(flag);
  EXPECT_EQ(FIT_DEV_ask_ref_ruling_orientation_for_anchor(&p, &down, static_cast<tag_t>(cyl), &flag), 0);
  EXPECT_FALSE(flag);
}

TEST_F(DevAttach, NewCylindersAndCones) {
  const int plane = Face(PlaneZ30());
  int n = 0;
  tag_t edges[FIT_DEV_max_edges];
  int labels[FIT_DEV_max_edges];
  ASSERT_EQ(FIT_DEV_ask_labels_of_edges_for_planar_face(tols, false, static_cast<tag_t>(plane), nullptr, false, &n,
                                                        edges, labels),
            0);
  Point3 p, ends[2];
  Vector3 d;
  ASSERT_EQ(FIT_DEV_ask_ref_ruling_of_attachment_edge(static_cast<tag_t>(plane), true, edges[0], &p, &d, ends), 0);
  double ref[3] = {d.x, d.y, d.z};
  // The direction from the ruling query is not assumed to have unit length, so it is normalised in
  // place before use as the reference.
  Vorn::Math::unit(ref, 0.0, ref);
  // Holds the axis height for each convexity: index 0 for -1 and index 1 for +1.
  double z[2] = {0, 0};
  for (int convexity : {-1, 1}) {
    // Both folds lie below the 0.5 degree tolerance, so they must give the same result as no fold
    // at all.
    for (double fold : {0.0, 0.3}) {
      SCOPED_TRACE(testing::Message() << convexity << " " << fold);
      bool orientation = false, flag = false;
      Point3 axisEnds[2], axisPoint;
      Vector3 axis, radial, away;
      double length = 0;
      // Remembered so that a failing call can show the first line it logged.
      const int logged = ERROR_ask_log_count();
      ASSERT_EQ(FIT_DEV__compute_defining_data_of_new_cylinder(tols, edges[0], static_cast<tag_t>(plane), convexity, ref,
                                                               fold, ends, 10.0, &orientation, axisEnds, &length,
                                                               &axisPoint, &axis, &radial, &away, &flag),
                0)
          << (ERROR_ask_log_count() > logged ? ERROR_ask_log_line(logged) : "");
      EXPECT_NEAR(length, 60.0, 1e-9);
      // The axis lies one radius from the plane z = 30, at z = 20 or z = 40.
      EXPECT_NEAR(std::fabs(axisPoint.z - 30.0), 10.0, 1e-9);  // fold 0.3 under 0.5: unrotated
      EXPECT_NEAR(away.x, -1.0, 1e-6);                          // out of the plane over x = 10
      z[convexity == 1] = axisPoint.z;
    }
  }
  // Opposite sides add up to 20 + 40 = 60; the same side twice would give 40 or 80.
  EXPECT_NEAR(z[0] + z[1], 60.0, 1e-9);  // the two convexities on opposite sides

  // The edge is 60 mm long and serves as the cone's slant length, so the sine of the semi angle is
  // the radius difference over 60. A difference of 60 gives 90 degrees, and 90 has no solution. A
  // null text marks the case that must succeed.
  struct Cone {
    double r0, r1;
    const char* text;
  } cones[] = {{10, 10.00001, "The two radii of the cone are equal. Create a cylinder instead."},
               {10, 70, "The cone is degenerate, inasmuch as its semi angle is 90 degrees."},
               {10, 100, "The radii of the cone differ by more than the length of the attachment edge."},
               {10, 12, nullptr}};
  const double coneTols[2] = {0.001, 0.5};
  for (const Cone& c : cones) {
    SCOPED_TRACE(c.r1);
    const double radii[2] = {c.r0, c.r1};
    bool orientation = false, flag = false;
    double semi = -1, axial = 0;
    Point3 axisEnds[2], axisPoint;
    Vector3 axis, radial, away;
    const int from = ERROR_ask_log_count();
    const int status = FIT_DEV__compute_defining_data_of_new_cone(coneTols, edges[0], static_cast<tag_t>(plane), -1, ref,
                                                                  0.0, ends, radii, 90.0, &orientation, &semi, axisEnds,
                                                                  &axial, &axisPoint, &axis, &radial, &away, &flag);
    if (c.text) {
      EXPECT_EQ(status, 1);
      EXPECT_TRUE(devtest::logged_since(from, c.text));
      // An arcsine of 90 / 60 would be NaN, so the refused cases also check that no such value
      // reaches the caller.
      EXPECT_TRUE(std::isfinite(semi));
    } else {
      ASSERT_EQ(status, 0);
      // For radii 10 and 12 the semi angle is asin(2 / 60), about 1.91 degrees, and the axial
      // length is about 59.97 mm, slightly under the slant length of 60.
      EXPECT_NEAR(semi, std::asin(2.0 / 60.0) * 180 / devtest::kPi, 1e-9);
      EXPECT_NEAR(axial, 60.0 * std::cos(std::asin(2.0 / 60.0)), 1e-9);
      // The radius at the second end is the distance from its foot.
      EXPECT_NEAR(Vorn::Math::distance(axisPoint, ends[1]), 12.0, 1e-9);
    }
  }
}

}  // namespace
