// Planar sections of sheets normal to an axis, parabola fits to samples and
// mono-arcs between the section's ends.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curve_sample_fixtures.h"
#include "datum_fixtures.h"
#include "developable_checks.h"
#include "document/update.h"
#include "sheets/developable/fit_dev.h"
#include "sheets/developable/fit_dev_module.h"
#include "vxengine/vx_owners.h"

namespace {

class DevSection : public fixtures::MillimetrePart {
 protected:
  // Pending deletions are carried out first, while the part of the base fixture still exists.
  void TearDown() override {
    UPDATE_do_delete_no_update();
    MillimetrePart::TearDown();
  }
};

TEST_F(DevSection, ParabolaThroughTheSamples) {
  // Samples lie on y = a x^2 + c, and the focal value is 1 / (4 a): 0.01 gives 25 and -0.05 gives
  // -5. For a = 0, a straight line, 0 is expected in place of a division by zero.
  struct Row {
    double a, c, focal;
  } rows[] = {{0.01, 3.0, 25.0}, {0.0, 2.0, 0.0}, {-0.05, 0.0, -5.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.a);
    std::vector<sampletest::Point3> pts;
    // With x = 2 i the height a * 4 i^2 + c equals a x^2 + c. The samples run from -10 to 14, not
    // evenly about the vertex, so the two ends differ: the last has height 4.96 and slope 0.28 in
    // the first row.
    for (int i = -5; i <= 7; ++i) pts.push_back(sampletest::Point3{2.0 * i, r.a * 4.0 * i * i + r.c, 0});
    sampletest::SampleOwner s(sampletest::polyline_sample(pts, std::vector<int>(pts.size(), 1)));
    for (int method : {0, 1}) {
      // The focal value starts at 9 so that the 0 expected for the straight line has to be written
      // by the call.
      double coefficients[3], focal = 9, ends[4], tangents[4];
      ASSERT_EQ(FIT_DEV__fit_parabola_to_pts(method, s.s, coefficients, &focal, ends, tangents), 0);
      EXPECT_NEAR(coefficients[0], r.a, 1e-12);
      EXPECT_EQ(coefficients[1], 0.0);
      EXPECT_NEAR(coefficients[2], r.c, 1e-10);
      EXPECT_NEAR(focal, r.focal, 1e-8);
      EXPECT_NEAR(ends[0], -10.0, 1e-15);
      EXPECT_NEAR(ends[2], 14.0, 1e-15);
      EXPECT_NEAR(ends[3], r.a * 196 + r.c, 1e-9);
      EXPECT_NEAR(std::hypot(tangents[2], tangents[3]), 1.0, 1e-12);
      EXPECT_NEAR(tangents[3] / tangents[2], 2 * r.a * 14, 1e-9);
    }
  }
  double coefficients[3], focal = 0, ends[4], tangents[4];
  EXPECT_EQ(FIT_DEV__fit_parabola_to_pts(0, nullptr, coefficients, &focal, ends, tangents), 1);
}

TEST_F(DevSection, MonoArcBetweenTwoTangents) {
  // Tangents 45 degrees up at (-10, 0) and 45 degrees down at (10, 0) have normals that meet at
  // (0, -10). One arc about that point therefore fits both ends, with radius sqrt(10^2 + 10^2) =
  // 14.142136.
  const double p0[2] = {-10, 0}, t0[2] = {std::sqrt(0.5), std::sqrt(0.5)}, p1[2] = {10, 0},
               t1[2] = {std::sqrt(0.5), -std::sqrt(0.5)}, pair[2] = {0.01, 0.05};
  char code = 'x';
  double radius = 0;
  int status = -1, flag = -1;
  ARC_SPLINE_seg_chain_3d_s* chain = nullptr;
  ASSERT_EQ(FIT_DEV_cre_mono_arc_xy(p0, t0, p1, t1, 0.0, pair, 0.4, &code, &radius, &status, &flag, &chain), 0);
  ASSERT_NE(chain, nullptr);
  EXPECT_NE(chain->curve_tag, 0u);
  EXPECT_NEAR(radius, 10 * std::sqrt(2.0), 1e-6);
  sampletest::for_points_of(chain->curve_tag, 8, [](const double* e) {
    EXPECT_NEAR(std::hypot(e[0], e[1] + 10), 10 * std::sqrt(2.0), 1e-6);
  });
  ARC_SPLINE_free_seg_chain_3d(&chain);
}

// A quarter cylinder of radius 20 mm about x: the section at the middle is
// a circular arc about the axis; its focal value -R / 2 is below a limit of
// 100, so a mono-arc comes; a limit of 5 gives none.
TEST_F(DevSection, SectionOfACylinderSheet) {
  // The first parameter is the angle, here a quarter turn, and the second the length along the
  // axis, 0.1 m.
  const double box[4] = {0, 0, devtest::kPi / 2, 0.1};
  LSFIT_simple_developable_geom_s g = devtest::record(3, 0.02, 0, box);
  g.location[0] = g.location[1] = g.location[2] = 0;
  g.axis[0] = 1, g.axis[2] = 0;
  g.ref_direction[0] = 0, g.ref_direction[2] = 1;
  tag_t sheet = 0;
  ASSERT_EQ(FIT_DEV_cre_sheet_from_simple_developable_geom(&g, &sheet), 0);
  const Vorn::ScratchEntity owner(static_cast<int>(sheet));
  // The sheet is built from g in metres, while the section call takes the record in part units. A
  // converted copy leaves g as it was, and the results below are in millimetres: radius 20 and
  // foot at half of the 100 mm length.
  LSFIT_simple_developable_geom_s partForm = g;
  FIT_DEV_convert_units_of_simple_developable_geom('u', &partForm);
  for (double limit : {100.0, 5.0}) {
    SCOPED_TRACE(limit);
    const double tol[3] = {0.01, 0.5, limit};
    double uv[2], radius = 0, foot[3];
    tag_t curve = 0;
    curvsamp_s* sample = nullptr;
    OZ_CURVE_struct_s* record = nullptr;
    ARC_SPLINE_seg_chain_3d_s* chain = nullptr;
    MTX4_s frame, inverse;
    ASSERT_EQ(FIT_DEV_fit_mono_arc_to_planar_section_in_sheet(tol, sheet, &partForm, 0.5, 0.5, uv, &radius, foot, &curve,
                                                              &sample, &record, &chain, &frame, &inverse),
              0);
    // The owners take over before the first check, so a fatal assertion further down still
    // releases curve, sample and record. The chain has no owner and is freed by hand.
    sampletest::MadeCurve curveOwner(curve);
    sampletest::SampleOwner sampleOwner(sample);
    sampletest::CurveOwner recordOwner(record);
    EXPECT_NEAR(radius, 20.0, 1e-9);
    EXPECT_NEAR(foot[0], 50.0, 1e-9);
    ASSERT_NE(sample, nullptr);
    // In the section frame the axis lies at (0, -R).
    for (int i = sample->first; i <= sample->last; ++i) {
      EXPECT_NEAR(std::hypot(sample->points[i].x, sample->points[i].y + 20.0), 20.0, 0.05);
      EXPECT_NEAR(sample->points[i].z, 0.0, 1e-9);
    }
    // The focal value has magnitude 20 / 2 = 10, which lies below 100 and above 5, hence the
    // comparison with 10.
    EXPECT_EQ(chain != nullptr, limit > 10.0);
    ARC_SPLINE_free_seg_chain_3d(&chain);
  }
}

}  // namespace
