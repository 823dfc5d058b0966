// Moving frame of a curve from one evaluation.
#include <gtest/gtest.h>

#include <cmath>

#include "datum_frenet.h"
#include "fixtures/kernel_fixtures.h"
#include "numerics/scale.h"

namespace {

void expect_vec(const double* got, const double* want, double tol = 1e-12) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << "component " << i;
}

struct FrameCase {
  const char* what;
  double eval[9];  // point, first and second derivative
  int is_line;
  bool has_plane;
  double plane_normal[3];
  double t[3], n[3], b[3];
};

TEST(DatumFrenet, FrameOfEvaluation) {
  const double r = 1.0 / std::sqrt(2.0);
  const FrameCase cases[] = {
      {"line along z", {0, 0, 0, 0, 0, 3, 0, 0, 0}, 1, false, {}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {"line ignores a plane", {0, 0, 0, 0, 0, 3, 0, 0, 0}, 1, true, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      // Circle of radius 10 about z at angle 0: the curvature normal points to the centre.
      {"circle, curvature", {10, 0, 0, 0, 10, 0, -10, 0, 0}, 0, false, {}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
      // The planar frame takes the plane normal as binormal, whichever way it points.
      {"circle, plane", {10, 0, 0, 0, 10, 0, -10, 0, 0}, 0, true, {0, 0, -2}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      // y = x^3 at 0: no curvature, so a perpendicular of D1 by its largest component.
      {"inflection", {0, 0, 0, 1, 0, 0, 0, 0, 0}, 0, false, {}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      // Equal largest components: the lower index decides.
      {"tie", {0, 0, 0, 1, 1, 0, 2, 2, 0}, 0, false, {}, {r, r, 0}, {-r, r, 0}, {0, 0, 1}},
      // A general curve: D2 has a part along D1 that must be removed.
      {"general", {1, 2, 3, 2, 0, 0, 5, 0, 4}, 0, false, {}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double o[3], t[3], n[3], b[3], m[9];
    EXPECT_EQ(DATUM_frenet_frame_from_evaluation(c.eval, c.is_line, c.has_plane ? c.plane_normal : nullptr, o, t,
                                                 n, b, m),
              0);
    expect_vec(o, c.eval);
    expect_vec(t, c.t);
    expect_vec(n, c.n);
    expect_vec(b, c.b);
    expect_vec(m, n);
    expect_vec(m + 3, b);
    expect_vec(m + 6, t);
  }
}

TEST(DatumFrenet, StationaryPointIsAnError) {
  const double eval[9] = {4, 5, 6, 0, 0, 0, 1, 0, 0};
  double o[3], t[3], n[3], b[3], m[9];
  EXPECT_EQ(DATUM_frenet_frame_from_evaluation(eval, 0, nullptr, o, t, n, b, m), 671238);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(m[i], identity[i]);
  for (double v : m) EXPECT_TRUE(std::isfinite(v));
}

TEST(DatumFrenet, CurvatureNormalIsNotUnitised) {
  const double eval[9] = {0, 0, 0, 0, 3, 0, 1, 6, 0};
  double n[3];
  curve_normal_from_derivatives(n, eval);
  const double want[3] = {1, 0, 0};  // D2 - (18 / 9) D1
  expect_vec(n, want);
}

}  // namespace

namespace {

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

TEST(DatumFrenet, FrameOnKernelEdgesInPartUnits) {
  ASSERT_EQ(pxsfac_set_part_units(0), 0);
  const auto cyl = fixtures::make_cylinder(20.0, 50.0);
  const int circle = cyl.edge("top circle");
  ASSERT_NE(circle, 0);
  double o[3], t[3], n[3], b[3], m[9];
  int failure = -1;
  DATUM_ask_frenet_of_curve(static_cast<unsigned>(circle), 0.7, false, o, t, n, b, m, &failure);
  ASSERT_EQ(failure, 0);
  // On the top circle, in millimetres, with the normal towards the centre.
  EXPECT_NEAR(std::hypot(o[0], o[1]), 20.0, 1e-9);
  EXPECT_NEAR(o[2], 50.0, 1e-9);
  const double to_centre[3] = {-o[0] / 20.0, -o[1] / 20.0, 0.0};
  expect_vec(n, to_centre, 1e-9);
  EXPECT_NEAR(dot3(t, n), 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(b[2]), 1.0, 1e-9);
  expect_vec(m + 6, t);

  const auto block = fixtures::make_block(100.0, 60.0, 40.0);
  const int line = block.edge("top front");
  ASSERT_NE(line, 0);
  DATUM_ask_frenet_of_curve(static_cast<unsigned>(line), 0.0, true, o, t, n, b, m, &failure);
  ASSERT_EQ(failure, 0);
  EXPECT_NEAR(o[1], 0.0, 1e-9);
  EXPECT_NEAR(o[2], 40.0, 1e-9);
  EXPECT_NEAR(std::fabs(t[0]), 1.0, 1e-12);
  // A line takes the perpendicular of its tangent: (0, +-1, 0) for a tangent along x.
  EXPECT_NEAR(std::fabs(n[1]), 1.0, 1e-12);
  EXPECT_NEAR(std::fabs(b[2]), 1.0, 1e-12);
}

}  // namespace
