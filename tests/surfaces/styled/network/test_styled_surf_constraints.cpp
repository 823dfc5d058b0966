// Cross derivatives of the curve-network surface corrected against a wall:
// the wall's normal curvature, the projecting and the aligning forms against
// curves of a sphere whose derivatives are known, and their failures.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "surfaces/styled/blend/stybld_end_data.h"
#include "surfaces/styled/network/styled_surf.h"

namespace {

// A sphere of radius 2 at (u, 0): the record (point and derivatives to
// order 3) and its outward unit normal.
void Wall(double u, double rec[30], double n[3]) {
  const double c = std::cos(u), s = std::sin(u);
  const double e[10][3] = {{2 * c, 2 * s, 0}, {-2 * s, 2 * c, 0}, {0, 0, 2},  {-2 * c, -2 * s, 0},
                           {0, 0, 0},         {-2 * c, -2 * s, 0}, {2 * s, -2 * c, 0}, {0, 0, 0},
                           {2 * s, -2 * c, 0}, {0, 0, -2}};
  std::memcpy(rec, e, sizeof e);
  n[0] = c, n[1] = s, n[2] = 0;
}

void ExpectVec(const double* got, const double* want, double tol, const char* what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tol) << what << " [" << c << "]";
}

TEST(StyledSurfConstraints, NormalCurvatureOfTheWall) {
  double rec[30], n[3];
  Wall(0.4, rec, n);
  STYBLD_wall_point_s wall{};
  std::memcpy(wall.point, rec, sizeof wall.point);
  std::memcpy(wall.derivs, rec + 3, sizeof wall.derivs);
  std::memcpy(wall.normal, n, sizeof wall.normal);
  // Every unit direction of a sphere of radius 2 bends by 1/2 away from the
  // outward normal; a direction twice as long gives four times the form.
  for (double a : {0.0, 0.6, 1.5707963267948966, 2.5}) {
    const double d[3] = {-std::sin(0.4) * std::cos(a), std::cos(0.4) * std::cos(a), std::sin(a)};
    double kappa = 0.0;
    ASSERT_EQ(STYBLD_normal_curvature(&wall, n, d, &kappa), 0);
    EXPECT_NEAR(kappa, -0.5, 1e-12) << a;
    const double d2[3] = {2 * d[0], 2 * d[1], 2 * d[2]};
    ASSERT_EQ(STYBLD_normal_curvature(&wall, n, d2, &kappa), 0);
    EXPECT_NEAR(kappa, -2.0, 1e-12) << a;
  }
  // Parallel first derivatives: no Gram inverse, the output untouched.
  std::memcpy(wall.derivs + 3, wall.derivs, sizeof(double) * 3);
  double kappa = 9.0;
  const double d[3] = {0, 1, 0};
  EXPECT_EQ(STYBLD_normal_curvature(&wall, n, d, &kappa), -2);
  EXPECT_EQ(kappa, 9.0);
}

// The curve C(t) = S(t + 0.35 t^2 + w t^3, 0) of the sphere at t = 0 (u = 0):
// C' = (0, 2, 0), C'' = (-2, 0.7, 0), C''' = (-2.1, -2 + 12 w, 0). A surface
// with the tangent parts of these and any normal parts is corrected to it.
TEST(StyledSurfConstraints, ProjectedCrossDerivativesFollowTheWall) {
  double rec[30], n[3];
  Wall(0.0, rec, n);
  struct Case {
    int order;
    double d1[3], d2[3], d3[3];  // the surface's cross derivatives
    double w1[3], w2[3], w3[3];  // after the correction
  };
  const double l = std::sqrt(4.0 + 0.09);
  const Case cases[] = {
      // Tangent D1 stays; the normal parts of D2 and D3 are the curve's.
      {3, {0, 2, 0}, {5, 0.7, 0}, {9, 0.1, 0.2}, {0, 2, 0}, {-2, 0.7, 0}, {-2.1, 0.1, 0.2}},
      // D1 leaning off the wall is laid into it at its length.
      {1, {0.3, 2, 0}, {}, {}, {0, l, 0}, {}, {}},
      {2, {-0.3, 0, 1.2}, {0, 0, 0.5}, {}, {0, 0, std::sqrt(1.53)}, {-0.5 * 1.53, 0, 0.5}, {}},
      // D1 along the normal: zero targets, not a failure.
      {3, {1.5, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    double derivs[12] = {2.2, 0.1, -0.1};
    std::memcpy(derivs + 3, c.d1, sizeof c.d1);
    std::memcpy(derivs + 6, c.d2, sizeof c.d2);
    std::memcpy(derivs + 9, c.d3, sizeof c.d3);
    ASSERT_EQ(curvenet_project_cross_derivs(rec, n, c.order, derivs), 0) << c.order;
    ExpectVec(derivs, rec, 0, "point");
    ExpectVec(derivs + 3, c.w1, 1e-12, "D1");
    if (c.order >= 2) ExpectVec(derivs + 6, c.w2, 1e-12, "D2");
    if (c.order >= 3) ExpectVec(derivs + 9, c.w3, 1e-12, "D3");
  }
  // Order 0 only moves the point onto the wall.
  double derivs[6] = {2.2, 0.1, -0.1, 4, 4, 4};
  ASSERT_EQ(curvenet_project_cross_derivs(rec, n, 0, derivs), 0);
  ExpectVec(derivs, rec, 0, "point");
  EXPECT_EQ(derivs[3], 4.0);
}

TEST(StyledSurfConstraints, AlignedCrossDerivativesAndFailures) {
  double rec[30], n[3];
  Wall(0.0, rec, n);
  // D1 is turned onto the reference (any length): its component along it.
  const double r[3] = {0, 3, 0};
  double derivs[12] = {0, 0, 0, 0.5, 2, 0.3, 5, 0.7, 0.4, 9, 0.1, 0.2};
  ASSERT_EQ(curvenet_align_cross_derivs(rec, n, r, 3, derivs), 0);
  const double w1[3] = {0, 2, 0}, w2[3] = {-2, 0.7, 0}, w3[3] = {-2.1, 0.1, 0.2};
  ExpectVec(derivs, rec, 0, "point");
  ExpectVec(derivs + 3, w1, 1e-12, "D1");
  ExpectVec(derivs + 6, w2, 1e-12, "D2");
  ExpectVec(derivs + 9, w3, 1e-12, "D3");
  // A zero reference, a wall whose first derivatives are parallel (no
  // normal curvature) and a zero D1 at order 3 fail.
  const double zero[3] = {0, 0, 0};
  double d[12] = {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(curvenet_align_cross_derivs(rec, n, zero, 1, d), -2);
  double flat[30];
  std::memcpy(flat, rec, sizeof flat);
  std::memcpy(flat + 6, flat + 3, sizeof(double) * 3);
  const double d0[12] = {0, 0, 0, 0, 2, 0, 1, 1, 0, 0, 0, 0};
  std::memcpy(d, d0, sizeof d);
  EXPECT_EQ(curvenet_project_cross_derivs(flat, n, 2, d), -2);
  std::memcpy(d, d0, sizeof d);
  EXPECT_EQ(curvenet_align_cross_derivs(flat, n, r, 2, d), -2);
  const double d1[12] = {0, 0, 0, 0, 0, 1e-6, 1, 1, 0, 0, 0, 0};
  std::memcpy(d, d1, sizeof d);
  const double rz[3] = {0, 0, 1};
  EXPECT_EQ(curvenet_align_cross_derivs(rec, n, rz, 3, d), -2);
}

TEST(StyledSurfConstraints, BoundarySamplesTakeTheKnots) {
  using Vorn::ModlSurface::Styled::StyledSurf;
  struct Case {
    std::vector<double> knots;
    int order;
    int n;                         // samples made
    std::vector<double> present;  // values among them
    std::vector<double> absent;
  };
  const double s10 = 10.0 / 49.0, s30 = 30.0 / 49.0;
  const Case cases[] = {
      // No interior knot: 50 even values over the valid range.
      {{0, 0, 0, 0, 1, 1, 1, 1}, 4, 50, {0.0, s10, 1.0}, {}},
      // An interior knot off the samples is added; the valid range of an
      // order 3 curve starts at its third knot.
      {{0, 0, 0, 0.3, 1, 1, 1}, 3, 51, {0.3, s10}, {}},
      {{-1, 2, 2, 3.5, 5, 5, 8}, 3, 51, {2.0, 3.5, 5.0}, {-1.0, 8.0}},
      // Within 1e-6 of the range past a sample it moves that sample; short
      // of a sample it moves the next one.
      {{0, 0, 0, 0, s10 + 1e-8, 1, 1, 1, 1}, 4, 50, {s10 + 1e-8}, {s10}},
      {{0, 0, 0, 0, s30 - 1e-8, 1, 1, 1, 1}, 4, 50, {s30 - 1e-8, 29.0 / 49.0}, {s30}},
      // A knot on a sample, and a double knot, add nothing more.
      {{0, 0, 0, 0, s10, 1, 1, 1, 1}, 4, 50, {s10}, {}},
      {{0, 0, 0, 0, 0.3, 0.3, 1, 1, 1, 1}, 4, 51, {0.3}, {}},
  };
  for (const Case& c : cases) {
    const int n_knots = static_cast<int>(c.knots.size());
    std::vector<double> s(static_cast<size_t>(50 + n_knots));
    int n = 0;
    ASSERT_EQ(StyledSurf::UniformSampleKnotVector(c.knots.data(), n_knots, c.order, 50, s.data(), &n), 0);
    EXPECT_EQ(n, c.n) << c.knots[static_cast<size_t>(c.order)];
    for (int i = 0; i + 1 < n; ++i) EXPECT_LT(s[static_cast<size_t>(i)], s[static_cast<size_t>(i + 1)]) << i;
    const double a = c.knots[static_cast<size_t>(c.order - 1)], b = c.knots[static_cast<size_t>(n_knots - c.order)];
    EXPECT_EQ(s[0], a);
    EXPECT_EQ(s[static_cast<size_t>(n - 1)], b);
    auto has = [&](double x) {
      for (int i = 0; i < n; ++i)
        if (s[static_cast<size_t>(i)] == x) return true;
      return false;
    };
    for (double x : c.present) EXPECT_TRUE(has(x)) << x;
    for (double x : c.absent) EXPECT_FALSE(has(x)) << x;
  }
  // Fewer than twice the order of knots, or fewer than two samples, fail.
  const double knots[7] = {0, 0, 0, 0.5, 1, 1, 1};
  double s[60];
  int n = 5;
  EXPECT_EQ(StyledSurf::UniformSampleKnotVector(knots, 7, 4, 50, s, &n), -2);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(StyledSurf::UniformSampleKnotVector(knots, 7, 3, 1, s, &n), -2);
}

}  // namespace
