// The compatible fit of curve networks: three straight U curves across two
// parabolic V curves (Bezier fits, the middle crossing held), a U curve run
// against the others, a U boundary that is a point, two point boundaries,
// and the refit of interior curves to end derivatives.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "surfaces/styled/network/styled_surf.h"
#include "teardown_check.h"

namespace {

using Vorn::ModlSurface::Styled::StyledNet;

constexpr double kHeight = 4.0;

OZ_CURVE_struct_s* Line(const double a[3], const double b[3]) { return EVC_create_line(a, b); }

// A quadratic through a, the middle m at parameter 0.5, and b.
OZ_CURVE_struct_s* Parabola(const double a[3], const double m[3], const double b[3]) {
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  double poles[12];
  for (int c = 0; c < 3; ++c) {
    poles[c] = a[c];
    poles[4 + c] = 2 * m[c] - 0.5 * (a[c] + b[c]);
    poles[8 + c] = b[c];
  }
  poles[3] = poles[7] = poles[11] = 1.0;
  return EVC_create_bcurve(curvenet_create_bcurve(3, 6, 0, 0, knots, poles));
}

OZ_CURVE_struct_s* Point(const double p[3]) {
  const double knots[4] = {0, 0, 1, 1};
  const double poles[8] = {p[0], p[1], p[2], 1, p[0], p[1], p[2], 1};
  return EVC_create_bcurve(curvenet_create_bcurve(2, 4, 0, 0, knots, poles));
}

struct Network {
  std::vector<OZ_CURVE_struct_s*> u, v;
  ~Network() {
    for (auto* c : u) evcrvf(c);
    for (auto* c : v) evcrvf(c);
  }
};

// U curves at y = 0, 5, 10 (height 0, h, 0) from x = 0 to 10; V curves at
// x = 0 and 10 through them.
void Grid(Network* net, bool reverse_middle) {
  const double ys[3] = {0, 5, 10}, zs[3] = {0, kHeight, 0};
  for (int i = 0; i < 3; ++i) {
    const double a[3] = {0, ys[i], zs[i]}, b[3] = {10, ys[i], zs[i]};
    net->u.push_back(reverse_middle && i == 1 ? Line(b, a) : Line(a, b));
  }
  for (double x : {0.0, 10.0}) {
    const double a[3] = {x, 0, 0}, m[3] = {x, 5, kHeight}, b[3] = {x, 10, 0};
    net->v.push_back(Parabola(a, m, b));
  }
}

double Distance(const BCURVE_DATA* c, double t, const double p[3]) {
  double q[3];
  EXPECT_EQ(BCEV_evaluate(c, 0, t, q), 0);
  return std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]));
}

class StyledSurfNet : public ::testing::Test {
 protected:
  void TearDown() override { check.expect_back(); }
  fixtures::TearDownCheck check;
};

TEST_F(StyledSurfNet, GridOfLinesAndParabolas) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "middle U curve reversed" : "as given");
    Network curves;
    Grid(&curves, reversed);
    StyledNet net(curves.u.data(), curves.v.data(), 3, 2, 4, 4, 0, 1e-4, 1e-6);
    ASSERT_EQ(net.MakeCompatibleNet(), 0);
    // Bezier curves after the first iteration: no interior knot.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(net.UBCurve(i)->num_poles, 4);
    for (int j = 0; j < 2; ++j) EXPECT_EQ(net.VBCurve(j)->num_poles, 4);
    // The reversed line runs from x = 0 again.
    const double start[3] = {0, 5, kHeight}, end[3] = {10, 5, kHeight};
    EXPECT_LT(Distance(net.UBCurve(1), 0.0, start), 1e-9);
    EXPECT_LT(Distance(net.UBCurve(1), 1.0, end), 1e-9);
    // The V curves hold the middle crossing at its averaged parameter and
    // follow the parabolas.
    EXPECT_NEAR(net.AveragedVParam(1), 0.5, 1e-9);
    for (int j = 0; j < 2; ++j) {
      const double x = 10.0 * j, middle[3] = {x, 5, kHeight};
      EXPECT_LT(Distance(net.VBCurve(j), net.AveragedVParam(1), middle), 1e-9);
      for (double t : {0.1, 0.3, 0.7}) {
        double on[3];
        ASSERT_EQ(evcrve(curves.v[static_cast<size_t>(j)], 0, t, on), 0);
        double q[3];
        ASSERT_EQ(BCEV_evaluate(net.VBCurve(j), 0, t, q), 0);
        EXPECT_NEAR(q[1], on[1], 0.2);
        EXPECT_NEAR(q[2], 4 * kHeight * (q[1] / 10) * (1 - q[1] / 10), 1e-4) << "on the parabola";
      }
    }
  }
}

// Wavy U curves between two straight V curves need interior knots: the fit
// adds them until every U curve lies within the tolerance of its source.
TEST_F(StyledSurfNet, KnotsAddedUntilWithinTolerance) {
  const double knots[11] = {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
  Network curves;
  for (int i = 0; i < 3; ++i) {
    const double y = 5.0 * i;
    double poles[28];
    for (int k = 0; k < 7; ++k) {
      const double x = 10.0 * k / 6, z = (k == 0 || k == 6) ? 0.0 : ((k % 2) ? 3.0 : -2.0) * (1 + 0.3 * i);
      poles[4 * k] = x, poles[4 * k + 1] = y, poles[4 * k + 2] = z, poles[4 * k + 3] = 1;
    }
    curves.u.push_back(EVC_create_bcurve(curvenet_create_bcurve(4, 11, 0, 0, knots, poles)));
  }
  for (double x : {0.0, 10.0}) {
    const double a[3] = {x, 0, 0}, b[3] = {x, 10, 0};
    curves.v.push_back(Line(a, b));
  }
  const double tolerance = 0.01;
  StyledNet net(curves.u.data(), curves.v.data(), 3, 2, 4, 4, 0, tolerance, 1e-6);
  ASSERT_EQ(net.MakeCompatibleNet(), 0);
  for (int i = 0; i < 3; ++i) {
    const BCURVE_DATA* fit = net.UBCurve(i);
    EXPECT_GT(fit->num_poles, 4);
    EXPECT_EQ(fit->num_poles, net.UBCurve(0)->num_poles) << "one knot vector for the set";
    for (int k = 0; k <= 200; ++k) {
      double q[3], foot[3], t = 0;
      ASSERT_EQ(BCEV_evaluate(fit, 0, k / 200.0, q), 0);
      bool failed = true;
      curvenet_project_point_on_curve(q, curves.u[static_cast<size_t>(i)], foot, &t, &failed);
      ASSERT_FALSE(failed) << "sample " << k << " of curve " << i;
      EXPECT_LT(std::hypot(q[0] - foot[0], q[1] - foot[1], q[2] - foot[2]), 2 * tolerance);
    }
  }
}

// The first U curve collapses to the V curves' common start: the other U
// curves are fitted and a point B-curve with their order and knots is put
// back first. A second point boundary fails.
TEST_F(StyledSurfNet, PointBoundaries) {
  const double apex[3] = {0, 0, 0};
  Network curves;
  curves.u.push_back(Point(apex));
  const double a1[3] = {0, 5, kHeight}, b1[3] = {10, 5, kHeight}, a2[3] = {0, 10, 0}, b2[3] = {10, 10, 0};
  curves.u.push_back(Line(a1, b1));
  curves.u.push_back(Line(a2, b2));
  curves.v.push_back(Parabola(apex, a1, a2));
  curves.v.push_back(Parabola(apex, b1, b2));
  {
    StyledNet net(curves.u.data(), curves.v.data(), 3, 2, 4, 4, 0, 1e-4, 1e-6);
    ASSERT_EQ(net.MakeCompatibleNet(), 0);
    EXPECT_TRUE(net.PointBoundary(2));
    const BCURVE_DATA* point = net.UBCurve(0);
    ASSERT_EQ(point->num_poles, net.UBCurve(1)->num_poles);
    EXPECT_EQ(point->order, net.UBCurve(1)->order);
    for (int i = 0; i < point->num_poles + point->order; ++i) EXPECT_EQ(point->knots[i], net.UBCurve(1)->knots[i]);
    for (int i = 0; i < point->num_poles; ++i)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(point->poles[4 * i + c], apex[c]);
    EXPECT_LT(Distance(net.UBCurve(2), 1.0, b2), 1e-9);
  }
  const double far[3] = {10, 10, 0};
  Network two;
  two.u.push_back(Point(apex));
  two.u.push_back(Line(a1, b1));
  two.u.push_back(Point(far));
  two.v.push_back(Parabola(apex, a1, far));
  two.v.push_back(Parabola(apex, b1, far));
  StyledNet net(two.u.data(), two.v.data(), 3, 2, 4, 4, 0, 1e-4, 1e-6);
  EXPECT_EQ(net.MakeCompatibleNet(), -2);
}

// The middle U curve refitted with its end derivatives (the tangents of the
// line made steeper) keeps its ends, meets the derivatives and stays near
// the line.
TEST_F(StyledSurfNet, RefitToEndDerivatives) {
  Network curves;
  Grid(&curves, false);
  StyledNet net(curves.u.data(), curves.v.data(), 3, 2, 4, 4, 0, 1e-4, 1e-6);
  ASSERT_EQ(net.MakeCompatibleNet(), 0);
  BCURVE_DATA* middle = net.UBCurve(1);
  const double start[12] = {0, 5, kHeight, 10, 0, 0.5, 0, 0, 0, 0, 0, 0};
  const double end[12] = {10, 5, kHeight, 10, 0, -0.5, 0, 0, 0, 0, 0, 0};
  OZ_CURVE_struct_s* line = curves.u[1];
  net.SetRefitInputSetMembers(&line, &middle, 1, nullptr, nullptr, 0, start, end, 1, 1, 10);
  ASSERT_EQ(net.InitRefitSetMembers(), 0);
  EXPECT_GE(middle->num_poles, 5) << "room for the end conditions";
  ASSERT_EQ(net.RefitCompatibleCurves(), 0);
  net.SetRefitInputSetMembers(nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr, 0, 0, 0);
  for (const double* row : {start, end}) {
    std::vector<double> d(6);
    ASSERT_EQ(BCEV_evaluate(middle, 1, row == start ? 0.0 : 1.0, d.data()), 0);
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(d[static_cast<size_t>(c)], row[c], 1e-9);
  }
  for (double t : {0.25, 0.5, 0.75}) {
    double q[3];
    ASSERT_EQ(BCEV_evaluate(middle, 0, t, q), 0);
    EXPECT_NEAR(q[1], 5.0, 1e-9);
    EXPECT_NEAR(q[2], kHeight, 0.5);
  }
}

}  // namespace
