// Tangent and osculating-plane direction tests, rotation to an angle with a
// plane and the sense of a closed sample seen along a vector.

#include <cmath>

#include "curve_samples/optcrv_utils_direction.h"
#include "curve_samples/geometry_utils/utils_fixture.h"

using namespace sampletest;
using UtilsDirection = fixtures::MillimetrePart;
using namespace utiltest;

namespace {
const double kDirTols[4] = {0.001, 0.5, 0.5, 1.0};
const double kZ[3] = {0, 0, 1};
}  // namespace

TEST_F(UtilsDirection, TangentParallelToVectorOverRanges) {
  CurveOwner up(line_curve({0, 0, 0}, {0, 0, 10}));
  SampleOwner s(even_sample_of(up.get(), 4));
  int fail = 1;
  // Along z over every range, including a range running backwards (nothing tested).
  EXPECT_TRUE(OPTCRV_ask_is_comp_parallel_to_z_axis(up.get(), s.s, 0, 4, kDirTols, &fail));
  EXPECT_EQ(fail, 0);
  EXPECT_TRUE(OPTCRV_ask_is_comp_parallel_to_z_axis(up.get(), s.s, -3, 99, kDirTols, &fail));
  EXPECT_TRUE(OPTCRV_ask_is_comp_parallel_to_z_axis(up.get(), s.s, 3, 1, kDirTols, &fail));
  EXPECT_FALSE(OPTCRV_ask_if_curve_becomes_parallel_to_vec(kZ, up.get(), s.s, 3, 1, kDirTols, &fail));
  EXPECT_EQ(fail, 0);

  // A line then a quarter circle: the tangent turns parallel to y only at the arc's end.
  CurveOwner bend(line_then_arc(2.0, 1.0));
  SampleOwner b(even_sample_of(bend.get(), 8));
  const double y[3] = {0, 1, 0}, x[3] = {1, 0, 0};
  EXPECT_FALSE(OPTCRV_ask_is_comp_parallel_to_z_axis(bend.get(), b.s, 0, 8, kDirTols, &fail));
  EXPECT_TRUE(OPTCRV_ask_if_curve_becomes_parallel_to_vec(y, bend.get(), b.s, 0, 99, kDirTols, &fail));
  EXPECT_FALSE(OPTCRV_ask_if_curve_becomes_parallel_to_vec(y, bend.get(), b.s, 0, 3, kDirTols, &fail));
  double tangent[3];
  EXPECT_TRUE(OPTCRV_ask_if_curve_becomes_parallel_to_vec_1(x, bend.get(), b.s, 1, 0, kDirTols, tangent, &fail));
  EXPECT_VEC_NEAR(tangent, x, 1e-9);
  EXPECT_TRUE(OPTCRV_ask_if_curve_becomes_parallel_to_vec_1(y, bend.get(), b.s, 99, 0, kDirTols, tangent, &fail));
  EXPECT_VEC_NEAR(tangent, y, 1e-9);

  const int mark = ERROR_ask_log_count();
  EXPECT_FALSE(OPTCRV_ask_if_curve_becomes_parallel_to_vec_1(x, nullptr, b.s, 1, 0, kDirTols, tangent, &fail));
  EXPECT_EQ(fail, 1);
  EXPECT_TRUE(logged_since(mark, "curve geometry is missing."));
  EXPECT_FALSE(OPTCRV_ask_if_curve_becomes_parallel_to_vec_1(x, bend.get(), nullptr, 1, 0, kDirTols, tangent, &fail));
  EXPECT_TRUE(logged_since(mark, "curve descretization is missing."));
  EXPECT_FALSE(OPTCRV_ask_is_comp_parallel_to_z_axis(nullptr, b.s, 0, 8, kDirTols, &fail));
  EXPECT_EQ(fail, 1);
}

TEST_F(UtilsDirection, OsculatingPlaneAgainstVector) {
  CurveOwner arc(arc_curve(5.0, 0.0, kPi));
  SampleOwner s(even_sample_of(arc.get(), 12));
  const double x[3] = {1, 0, 0};
  double tangent[3], centre[3], curvature;
  bool parallel;
  PLN3_s plane;
  int convexity, fail;
  // The plane of the arc is z = 0: x lies in it, z does not.
  EXPECT_TRUE(OPTCRV_ask_if_osc_plane_of_curve_is_parallel_to_vec_1(x, arc.get(), s.s, 6, 0, kDirTols, tangent,
                                                                    &parallel, &plane, centre, &curvature,
                                                                    &convexity, &fail));
  EXPECT_EQ(fail, 0);
  EXPECT_TRUE(parallel);  // the tangent at the top of the half circle
  EXPECT_NEAR(std::fabs(plane.normal[2]), 1.0, 1e-9);
  EXPECT_NEAR(curvature, 0.2, 1e-9);
  EXPECT_VEC_NEAR(centre, (Point3{0, 0, 0}), 1e-9);
  EXPECT_EQ(convexity, -1);
  EXPECT_FALSE(OPTCRV_ask_if_osc_plane_of_curve_is_parallel_to_vec_1(kZ, arc.get(), s.s, 6, 0, kDirTols, tangent,
                                                                     &parallel, &plane, centre, &curvature,
                                                                     &convexity, &fail));

  // Two parabolic arcs in z = 0 meeting at a corner: the range test records it.
  CurveOwner zig(bcurve(3, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}, {0.5, 0.5}));
  SampleOwner z(sample_of(zig.get(), {0, 1.0 / 6, 1.0 / 3, 0.5, 2.0 / 3, 5.0 / 6, 1}));
  int first_parallel, best;
  double value;
  bool corner;
  EXPECT_FALSE(OPTCRV_ask_if_osc_plane_of_curve_becomes_parallel_to_vec(kZ, zig.get(), z.s, -1, 99, kDirTols,
                                                                        &first_parallel, &best, &plane, centre,
                                                                        &value, &corner, &fail));
  EXPECT_EQ(fail, 0);
  EXPECT_TRUE(corner);
  EXPECT_EQ(best, 3);
  EXPECT_EQ(value, 1e19);
  EXPECT_EQ(first_parallel, -1);
}

TEST_F(UtilsDirection, RotationToAngleWithPlaneFoldsTheAngle) {
  struct Case {
    double angle, folded;
  } cases[] = {{30, 30}, {120, 60}, {-120, -60}, {270, -90}, {180, 0}, {0, 0}, {-30, -30}};
  const double v[3] = {2, 0, 0.5};
  for (const Case& c : cases) {
    double r[3];
    OPTCRV_rotate_vec_to_form_given_angle_with_plane(v, kZ, c.angle, r);
    EXPECT_NEAR(std::hypot(std::hypot(r[0], r[1]), r[2]), 1.0, 1e-12) << c.angle;
    // The result turns from x about x cross z = -y: it rises by the folded angle.
    EXPECT_NEAR(std::asin(r[2]) * 180 / kPi, c.folded, 1e-9) << c.angle;
    EXPECT_NEAR(r[1], 0.0, 1e-12);
  }
  // Along the normal: a perpendicular of the normal is used.
  double r[3];
  OPTCRV_rotate_vec_to_form_given_angle_with_plane(kZ, kZ, 0, r);
  EXPECT_NEAR(r[2], 0.0, 1e-12);
  EXPECT_NEAR(std::hypot(r[0], r[1]), 1.0, 1e-12);
}

TEST_F(UtilsDirection, SenseOfClosedSampleSeenAlongVector) {
  SampleOwner c(circle_sample(3.0, 16));
  const int last = c->last;
  const double tilted[3] = {0, 0.3, 1}, below[3] = {0.2, 0, -1}, down[3] = {0, 0, -1};
  int fail = 1;
  EXPECT_TRUE(OPTCRV_ask_is_curve_ccw_wrt_vec(kZ, c.s, &fail));
  EXPECT_EQ(fail, 0);
  EXPECT_TRUE(OPTCRV_ask_is_curve_ccw_wrt_vec(tilted, c.s, &fail));
  EXPECT_FALSE(OPTCRV_ask_is_curve_ccw_wrt_vec(below, c.s, &fail));
  EXPECT_FALSE(OPTCRV_ask_is_curve_ccw_wrt_vec(down, c.s, &fail));
  EXPECT_EQ(fail, 0);
  EXPECT_EQ(c->last, last);  // the sample itself is left as it was
  EXPECT_NEAR(c->points[4].y, 3.0, 1e-12);
}
