// Development of generalized cylinders: the development plane, point and
// tangent maps both ways in both modes, straight and circular directrices,
// and curves carried into and out of the development.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curve_sample_fixtures.h"
#include "datum_fixtures.h"
#include "numerics/mtx4.h"
#include "reckon/entity.h"
#include "sheets/developable/fit_dev.h"

using namespace sampletest;

namespace {

// Checks how a cylinder swept along z over a directrix curve maps to its flat development, where u
// is the length along the directrix and v is the z coordinate. Most tests first ask for the
// development plane, which also yields a sample of the directrix; that sample then goes into the
// point, tangent and curve maps, and the results are compared with closed-form values. The exact
// flag selects one of two modes, which on an arc are held to 1e-6 and 0.05. Refused input is
// checked by its return code and by whether a message was logged.
class DevDevelop : public fixtures::MillimetrePart {
 protected:
  // The plane and curve calls take the whole array; the point and tangent maps take none of it.
  const double tols[11] = {0.01, 0.5, 40, 0.05, 0.012, 0.01, 2.4, 400, 18, 2.4, 0.012};
};

struct Mapped {
  // The 9s make an output that was not written fail, even where the expected value is 0.
  double dev[2] = {9, 9}, tan[2] = {9, 9};
  MTX4_s m, inverse;
};

// Uses EXPECT because a gtest ASSERT cannot sit in a function that returns a value. After a failed
// map the test therefore goes on with whatever the outputs hold.
Mapped toDev(bool exact, tag_t directrix, curvsamp_s* sample, const double p[3], const double t[3],
             bool closed = false) {
  Mapped r;
  EXPECT_EQ(FIT_DEV_map_pt_tan_from_gen_cyl_to_dev(exact, p, t, closed, directrix, sample, r.dev, r.tan, &r.m,
                                                   &r.inverse),
            0);
  return r;
}

TEST_F(DevDevelop, StraightDirectrixDevelopsByItsLength) {
  CurveEntity line(line_curve({0, 0, 0}, {10, 0, 0}));
  SampleOwner sample;
  for (bool exact : {true, false}) {
    SCOPED_TRACE(exact);
    MTX4_s m, inverse;
    double total = 0;
    ASSERT_EQ(FIT_DEV_ask_dev_plane_of_gen_cyl(exact, tols, line.tag, sample.out(), &m, &inverse, &total), 0);
    ASSERT_NE(sample.s, nullptr);
    EXPECT_NEAR(total, 10.0, 1e-8);
    // Rows are the plane's x axis, y axis, normal and origin in part coordinates. Development x
    // runs along the line, y runs along part z, and the normal is their cross product, (0, -1, 0).
    const double rows[4][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, 0}};
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.m[4 * r + c], rows[r][c], 1e-8) << r << " " << c;
    // The point is 4 along the line and 3 up, so it must develop to (4, 3). A zero vector stands
    // for no tangent.
    const double p[3] = {4, 0, 3}, up[3] = {0, 0, 1}, along[3] = {1, 0, 0}, none[3] = {0, 0, 0};
    Mapped a = toDev(exact, line.tag, sample.s, p, up);
    EXPECT_NEAR(a.dev[0], 4.0, 1e-8);
    EXPECT_NEAR(a.dev[1], 3.0, 1e-12);
    EXPECT_NEAR(a.tan[0], 0.0, 1e-12);
    EXPECT_NEAR(a.tan[1], 1.0, 1e-12);
    Mapped b = toDev(exact, line.tag, sample.s, p, along);
    EXPECT_NEAR(b.tan[0], 1.0, 1e-12);
    EXPECT_NEAR(b.tan[1], 0.0, 1e-12);
    // No tangent: with the hidden switch 1 off the frame stays identity and
    // the tangent (0, 0); with it on the frame is built.
    EVM_TEST_set_logical_req(true, false);
    Mapped c = toDev(exact, line.tag, sample.s, p, none);
    // Cleared straight after the one call, so the forced answer does not reach the maps that
    // follow.
    EVM_TEST_clear_reqs();
    EXPECT_EQ(c.tan[0], 0.0);
    EXPECT_EQ(c.tan[1], 0.0);
    EXPECT_TRUE(MTX4_is_identity(c.m.m));
    EVM_TEST_set_logical_req(true, true);
    Mapped framed = toDev(exact, line.tag, sample.s, p, none);
    EVM_TEST_clear_reqs();
    // Element 12 is the x of the frame's origin, which now sits at the mapped point; element 4 + 2
    // is the z part of its y axis.
    EXPECT_NEAR(framed.m.m[12], 4.0, 1e-8);
    EXPECT_NEAR(framed.m.m[4 + 2], 1.0, 1e-12);
    // And back.
    double q[3], t[3];
    const double dev[2] = {4, 3}, devUp[2] = {0, 1};
    ASSERT_EQ(FIT_DEV_map_pt_tan_from_dev_to_gen_cyl(exact, dev, devUp, false, line.tag, sample.s, q, t, &m, &inverse),
              0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(q[i], p[i], 1e-8);
      EXPECT_NEAR(t[i], up[i], 1e-12);
    }
    // The start maps to (0, z).
    const double start[3] = {0, 0, 5};
    EXPECT_NEAR(toDev(exact, line.tag, sample.s, start, none).dev[0], 0.0, 1e-8);
  }
  // A point whose foot lies before the start gets u = 0 exactly.
  const double before[3] = {-3, 1, 2}, none[3] = {0, 0, 0};
  // The foot would be at -3. Exact equality shows that u is clamped to 0 and not merely close to
  // it.
  EXPECT_EQ(toDev(true, line.tag, sample.s, before, none).dev[0], 0.0);
}

// The main job's case: a straight directrix along y.
TEST_F(DevDevelop, DirectrixAlongY) {
  CurveEntity line(line_curve({0, 0, 0}, {0, 60, 0}));
  const double p[3] = {0, 25, 7}, none[3] = {0, 0, 0};
  // No sample is passed: exact mode needs only the directrix itself.
  Mapped a = toDev(true, line.tag, nullptr, p, none);
  EXPECT_NEAR(a.dev[0], 25.0, 1e-9);
  EXPECT_NEAR(a.dev[1], 7.0, 1e-12);
}

// A circle of radius R: u = R theta exactly, and by chords within the
// sampling error; points and tangents come back.
TEST_F(DevDevelop, CircularDirectrixDevelopsByArcLength) {
  const double R = 20;
  // Half a circle, so the total is 20 pi, about 62.83.
  CurveEntity arc(arc_curve(R, 0, sampletest::kPi));
  SampleOwner sample;
  MTX4_s m, inverse;
  double total = 0;
  ASSERT_EQ(FIT_DEV_ask_dev_plane_of_gen_cyl(true, tols, arc.tag, sample.out(), &m, &inverse, &total), 0);
  EXPECT_NEAR(total, R * sampletest::kPi, 1e-6);
  // Each angle lies inside the arc, so no end clamp takes part. For 2.5 the expected u is 20 * 2.5
  // = 50.
  for (double theta : {0.3, 1.0, 2.5}) {
    SCOPED_TRACE(theta);
    const double p[3] = {R * std::cos(theta), R * std::sin(theta), 4}, up[3] = {0, 0, 1};
    for (bool exact : {true, false}) {
      Mapped a = toDev(exact, arc.tag, sample.s, p, up);
      EXPECT_NEAR(a.dev[0], R * theta, exact ? 1e-6 : 0.05);
      EXPECT_NEAR(a.dev[1], 4.0, 1e-12);
      EXPECT_NEAR(a.tan[1], 1.0, 1e-9);
      double q[3], t[3];
      const double around[2] = {1, 0};
      // Feeds the u just computed back in, so the 0.05 allowed in the sampled mode covers the
      // error of both directions together.
      ASSERT_EQ(FIT_DEV_map_pt_tan_from_dev_to_gen_cyl(exact, a.dev, around, false, arc.tag, sample.s, q, t, &m,
                                                       &inverse),
                0);
      EXPECT_NEAR(std::hypot(q[0] - p[0], q[1] - p[1]), 0.0, exact ? 1e-6 : 0.05);
      // The directrix tangent at theta.
      EXPECT_NEAR(t[0], -std::sin(theta), exact ? 1e-6 : 0.05);
      EXPECT_NEAR(t[1], std::cos(theta), exact ? 1e-6 : 0.05);
    }
  }
}

// A diagonal on the cylinder over a straight directrix develops to a
// straight line over the full width, and comes back on the cylinder.
TEST_F(DevDevelop, CurvesIntoAndOutOfTheDevelopment) {
  CurveEntity line(line_curve({0, 0, 0}, {10, 0, 0}));
  SampleOwner sample;
  MTX4_s m, inverse;
  double total = 0;
  ASSERT_EQ(FIT_DEV_ask_dev_plane_of_gen_cyl(true, tols, line.tag, sample.out(), &m, &inverse, &total), 0);
  std::vector<Point3> pts;
  // Points run from (0, 0, 0) to (10, 0, 5), so in the development v = 0.5 u.
  for (int i = 0; i <= 5; ++i) pts.push_back(Point3{2.0 * i, 0, 1.0 * i});
  tag_t devCurve = 0;
  OZ_CURVE_struct_s* record = nullptr;
  curvsamp_s* devSample = nullptr;
  ASSERT_EQ(FIT_DEV_cre_curve_in_development(true, false, tols, 6, pts.data(), nullptr, nullptr, line.tag, sample.s,
                                             &devCurve, &record, &devSample),
            0);
  MadeCurve devOwner(devCurve);
  CurveOwner recordOwner(record);
  SampleOwner devSampleOwner(devSample);
  ASSERT_NE(devSample, nullptr);
  EXPECT_NEAR(devSample->points[0].x, 0.0, 1e-8);
  EXPECT_NEAR(devSample->points[devSample->last].x, 10.0, 1e-6);
  // The field last is the index of the final point, not a count, hence the inclusive bound.
  for (int i = 0; i <= devSample->last; ++i) EXPECT_NEAR(devSample->points[i].y, 0.5 * devSample->points[i].x, 1e-6);
  tag_t back = 0;
  ASSERT_EQ(FIT_DEV_cre_curve_from_development(true, tols, line.tag, sample.s, devCurve, devSample, &back), 0);
  MadeCurve backOwner(back);
  for_points_of(back, 8, [&](const double* e) {
    EXPECT_NEAR(e[1], 0.0, 1e-6);
    EXPECT_NEAR(e[2], 0.5 * e[0], 1e-5);
  });
  // Taken before both refusals, so the two message checks search only what is logged from here on.
  const int from = ERROR_ask_log_count();
  const double t0[3] = {1, 0, 0};
  // A start tangent without an end tangent is refused; giving neither was accepted above.
  EXPECT_EQ(FIT_DEV_cre_curve_in_development(true, false, tols, 6, pts.data(), t0, nullptr, line.tag, sample.s,
                                             &devCurve, &record, &devSample),
            1);
  EXPECT_TRUE(logged_since(from, "The end tangents are not balanced, i.e. one is not NULL while the other is."));
  EXPECT_EQ(FIT_DEV_cre_curve_from_development(true, tols, line.tag, sample.s, 0, nullptr, &back), 1);
  EXPECT_TRUE(logged_since(from, "The development curve or its descretization is not input."));
}

TEST_F(DevDevelop, PlanViewMapRefusals) {
  CurveEntity line(line_curve({0, 0, 0}, {10, 0, 0}));
  SampleOwner sample;
  MTX4_s m, inverse;
  double total = 0;
  ASSERT_EQ(FIT_DEV_ask_dev_plane_of_gen_cyl(false, tols, line.tag, sample.out(), &m, &inverse, &total), 0);
  CurveOwner record(evcrvu(line.tag));
  // The plan point lies 2 off the line, so the result is its foot at (4, 0).
  const double plan[3] = {4, 2, 0};
  double p[3], t[3];
  ASSERT_EQ(FIT_DEV_map_pt_tan_from_xy_to_gen_cyl(0.01, true, 'l', line.tag, record.get(), sample.s, false, plan, p, t),
            0);
  EXPECT_NEAR(p[0], 4.0, 1e-9);
  EXPECT_NEAR(p[1], 0.0, 1e-9);
  // Only the direction is checked; either sense along the line passes.
  EXPECT_NEAR(std::fabs(t[0]), 1.0, 1e-9);
  const int from = ERROR_ask_log_count();
  EXPECT_EQ(FIT_DEV_map_pt_tan_from_xy_to_gen_cyl(0.01, true, 'l', 0, record.get(), sample.s, false, plan, p, t), 1);
  EXPECT_EQ(ERROR_ask_log_count(), from);  // missing data: no report
  // Unlike the missing directrix, turning this flag off is reported in the log as well as by the
  // return code.
  EXPECT_EQ(FIT_DEV_map_pt_tan_from_xy_to_gen_cyl(0.01, false, 'l', line.tag, record.get(), sample.s, false, plan, p, t),
            1);
  EXPECT_TRUE(logged_since(from, "This option is currently not available."));
  EXPECT_EQ(FIT_DEV_ask_dev_plane_of_gen_cyl(true, tols, 0, sample.out(), &m, &inverse, &total), 1);
}

}  // namespace
