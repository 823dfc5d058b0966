#include <cmath>
#include <vector>

#include "fixtures/vector_checks.h"
#include "numerics/dgeom.h"
#include "numerics/interp.h"
#include "numerics/plane_meet.h"
#include "test_constants.h"

namespace {

using test_constants::kPi;
using Vorn::Math::Point3;
using Vorn::Math::Vector3;
using Vorn::ModlMath::DG3SrfPnt;
using Vorn::ModlMath::VDAContinuityChecker;

// Value of a B-spline with scalar poles (non-periodic), by de Boor's recursion.
double spline_value(int order, const std::vector<double>& knots, const std::vector<double>& poles, double t) {
  const int n = static_cast<int>(poles.size());
  int i = order - 1;
  while (i < n - 1 && t >= knots[i + 1]) ++i;
  std::vector<double> d(order);
  for (int j = 0; j < order; ++j) d[j] = poles[i - order + 1 + j];
  for (int r = 1; r < order; ++r)
    for (int j = order - 1; j >= r; --j) {
      const int k = i - order + 1 + j;
      const double den = knots[k + order - r] - knots[k];
      const double a = den > 0 ? (t - knots[k]) / den : 0.0;
      d[j] = (1 - a) * d[j - 1] + a * d[j];
    }
  return d[order - 1];
}

TEST(SplineInterpolation, ReproducesACubicWithItsEndSlopes) {
  // f(t) = t^3 - 2t + 1 lies in the cubic spline space, so interpolation
  // through five values with both end slopes gives it back exactly.
  auto f = [](double t) { return t * t * t - 2 * t + 1; };
  auto df = [](double t) { return 3 * t * t - 2; };
  const std::vector<double> t = {0.0, 0.2, 0.5, 0.7, 1.0};
  const int n = 5, order = 4, m = n + 2;
  std::vector<double> knots(m + order);
  ASSERT_EQ(h0914(n, t.data(), order, 1, 1, knots.data()), 0);
  for (int i = 0; i < order; ++i) {
    EXPECT_EQ(knots[i], 0.0);
    EXPECT_EQ(knots[m + i], 1.0);
  }
  const double derivs[4] = {0.0, 1, 1.0, 1};
  NUM_collocation_s factor;
  ASSERT_EQ(h0928(n, order, 0, knots.data(), t.data(), 2, derivs, &factor), 0);
  std::vector<double> rows;
  for (double v : t) rows.push_back(f(v));
  rows.push_back(df(0.0));
  rows.push_back(df(1.0));
  std::vector<double> poles(m);
  ASSERT_EQ(h0929(&factor, 1, rows.data(), poles.data()), 0);
  h0928_free(&factor);
  EXPECT_EQ(factor.lu, nullptr);
  for (double s = 0; s <= 1.0; s += 0.05) EXPECT_NEAR(spline_value(order, knots, poles, s), f(s), 1e-12) << s;
}

TEST(SplineInterpolation, RefusesBadInputAndSingularSystems) {
  const double up[3] = {0, 0.5, 1}, flat[3] = {0, 0.5, 0.5};
  double knots[8];
  EXPECT_EQ(h0914(3, flat, 3, 0, 0, knots), 1);   // parameters must increase
  EXPECT_EQ(h0914(2, up, 4, 0, 0, knots), 1);     // fewer conditions than the order
  EXPECT_EQ(h0914(3, up, 3, 0, 0, nullptr), 1);
  // Three point rows at parameters that all fall in one span of a fixed
  // knot vector cannot determine the poles outside it.
  const double k[6] = {0, 0, 0.1, 0.9, 1, 1};
  const double crowded[4] = {0.4, 0.45, 0.5, 0.55};
  NUM_collocation_s f;
  EXPECT_EQ(h0928(4, 2, 0, k, crowded, 0, nullptr, &f), 2);
  EXPECT_EQ(f.lu, nullptr);
  EXPECT_EQ(h0929(&f, 1, crowded, knots), 1);
}

TEST(SplineInterpolation, PeriodicThroughPointsOfACircle) {
  const int n = 8, order = 4;
  std::vector<double> params(n), knots(n + 2 * order - 1);
  for (int i = 0; i < n; ++i) params[i] = double(i) / n;
  // Uniform wrapped knots: one period [0, 1] between knots[3] and knots[11].
  for (int j = 0; j < n + 2 * order - 1; ++j) knots[j] = double(j - (order - 1)) / n;
  NUM_collocation_s f;
  ASSERT_EQ(h0928(n, order, 1, knots.data(), params.data(), 0, nullptr, &f), 0);
  std::vector<double> rows(2 * n), poles(2 * n);
  for (int i = 0; i < n; ++i) {
    rows[2 * i] = std::cos(2 * kPi * params[i]);
    rows[2 * i + 1] = std::sin(2 * kPi * params[i]);
  }
  ASSERT_EQ(h0929(&f, 2, rows.data(), poles.data()), 0);
  h0928_free(&f);
  std::vector<double> px, py;
  for (int i = 0; i < n + order - 1; ++i) {
    px.push_back(poles[2 * (i % n)]);
    py.push_back(poles[2 * (i % n) + 1]);
  }
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(spline_value(order, knots, px, params[i]), rows[2 * i], 1e-12);
    EXPECT_NEAR(spline_value(order, knots, py, params[i]), rows[2 * i + 1], 1e-12);
  }
  // The seam closes: the same point at both ends of the period.
  EXPECT_NEAR(spline_value(order, knots, px, 0.0), spline_value(order, knots, px, 1.0), 1e-12);
}

TEST(PlaneRelations, ParallelTestsAndPlanePlaneLines) {
  int flag = -1;
  const double z[3] = {0, 0, 2}, mz[3] = {0, 0, -1}, x[3] = {1, 0, 0}, zero[3] = {0, 0, 0};
  h090(z, mz, &flag);
  EXPECT_EQ(flag, 1);
  h090(z, x, &flag);
  EXPECT_EQ(flag, 0);
  h090(z, zero, &flag);
  EXPECT_EQ(flag, 1);
  h091(z, x, &flag);
  EXPECT_EQ(flag, 1);
  h091(z, mz, &flag);
  EXPECT_EQ(flag, 0);

  struct Case {
    double p1[3], n1[3], p2[3], n2[3];
    int status;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, -3}, 1},  // the same plane
      {{0, 0, 0}, {0, 0, 1}, {0, 0, 5}, {0, 0, 1}, 3},   // parallel, apart
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0, 0, 1}, 0},   // no normal
      {{0, 0, 2}, {0, 0, 1}, {3, 0, 0}, {1, 0, 0}, 2},   // z = 2 and x = 3
  };
  for (const Case& c : cases) {
    int status = -1;
    double point[3] = {9, 9, 9}, dir[3] = {9, 9, 9};
    h634(c.p1, c.n1, c.p2, c.n2, &status, point, dir);
    EXPECT_EQ(status, c.status);
    if (status == 2) {
      const double want_point[3] = {3, 0, 2}, want_dir[3] = {0, 1, 0};
      EXPECT_VEC_NEAR(point, want_point, 1e-12);
      EXPECT_VEC_NEAR(dir, want_dir, 1e-12);
    } else {
      EXPECT_EQ(point[0], 9);
    }
  }
}

// Point of the graph z = c2 x^2 + c3 x^3 over (x, y) at the origin.
DG3SrfPnt graph_point(double c2, double c3) {
  Vector3 d[10] = {};
  d[1] = {1, 0, 0};
  d[2] = {0, 1, 0};
  d[3] = {0, 0, 2 * c2};
  d[6] = {0, 0, 6 * c3};
  return DG3SrfPnt(d);
}

TEST(ContinuityChecker, MeasuresOfGraphsMeetingAtTheOrigin) {
  const VDAContinuityChecker checker(1e-10, 1e-10);
  const Vector3 across{1, 0, 0};
  const DG3SrfPnt plane = graph_point(0, 0);
  // Same surface: every deviation vanishes.
  EXPECT_EQ(checker.GetG0Deviation(plane, plane), 0.0);
  EXPECT_EQ(checker.GetG1Deviation(plane, plane), 0.0);
  EXPECT_EQ(checker.GetG2Deviation(plane, plane, across), 0.0);
  EXPECT_EQ(checker.GetG3Deviation(plane, plane, across), 0.0);
  // z = x^2 has curvature 2 across the boundary x = 0; z = x^3 curvature rate 6.
  EXPECT_NEAR(checker.GetG2Deviation(plane, graph_point(1, 0), across), 2.0, 1e-12);
  EXPECT_NEAR(checker.GetG3Deviation(plane, graph_point(0, 1), across), 6.0, 1e-12);
  EXPECT_NEAR(checker.GetG2Deviation(plane, graph_point(0, 1), across), 0.0, 1e-12);
  // Along the boundary direction the curvature of z = x^2 is not seen.
  EXPECT_NEAR(checker.GetG2Deviation(plane, graph_point(1, 0), Vector3{0, 1, 0}), 0.0, 1e-12);

  // A plane tilted by 30 degrees about y, moved by (0, 0, 0.5); its normal
  // reversed changes nothing.
  const double s = std::sin(kPi / 6), c = std::cos(kPi / 6);
  for (double sense : {1.0, -1.0}) {
    Vector3 d[10] = {};
    d[0] = {0, 0, 0.5};
    d[1] = {c * sense, 0, s * sense};
    d[2] = {0, 1, 0};
    const DG3SrfPnt tilted(d);
    EXPECT_NEAR(checker.GetG0Deviation(plane, tilted), 0.5, 1e-15);
    EXPECT_NEAR(checker.GetG1Deviation(plane, tilted), 30.0, 1e-12);
  }
}

TEST(ContinuityChecker, SphereSectionsHaveTheSphereCurvature) {
  // Sphere of radius 2 at the north pole, parameterised by longitude and
  // latitude around the x axis: S(u, v) = 2 (sin v, cos v sin u, cos v cos u).
  const double r = 2;
  Vector3 d[10] = {};
  d[0] = {0, 0, r};
  d[1] = {0, r, 0};       // Su
  d[2] = {r, 0, 0};       // Sv
  d[3] = {0, 0, -r};      // Suu
  d[5] = {0, 0, -r};      // Svv
  d[6] = {0, -r, 0};      // Suuu
  d[9] = {-r, 0, 0};      // Svvv
  d[7] = {0, 0, 0};
  const DG3SrfPnt pole(d);
  Vector3 k;
  ASSERT_TRUE(pole.GetSectNormalCurvatureVectorWithPlaneNormal(&k, Vector3{0, 1, 0}));
  EXPECT_NEAR(k.z, -1 / r, 1e-12);
  EXPECT_NEAR(std::hypot(k.x, k.y), 0.0, 1e-12);
  // A great circle keeps its curvature: the rate vector is -k^2 t.
  Vector3 rate;
  ASSERT_TRUE(pole.GetSectCurvatureRateVector(&rate, Vector3{0, 1, 0}, Vector3{1, 0, 0}));
  EXPECT_NEAR(rate.x, -1 / (r * r), 1e-12);
  EXPECT_NEAR(rate.z, 0.0, 1e-12);
  // The tangent plane itself is no section plane.
  EXPECT_FALSE(pole.GetSectNormalCurvatureVectorWithPlaneNormal(&k, Vector3{0, 0, 1}));
}

}  // namespace
