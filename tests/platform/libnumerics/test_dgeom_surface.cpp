// Normal curvature of surfaces from their derivatives, and the third-order
// term of a normal section.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "numerics/dgeom.h"
#include "numerics/dgeom_surface.h"

namespace {

using Vorn::Math::Vector3;

// Sphere of radius R at (u, v) (longitude, latitude): derivatives to order 2.
void Sphere(double R, double u, double v, double d[6][3]) {
  const double cu = std::cos(u), su = std::sin(u), cv = std::cos(v), sv = std::sin(v);
  const double p[6][3] = {{R * cu * cv, R * su * cv, R * sv},          {-R * su * cv, R * cu * cv, 0},
                          {-R * cu * sv, -R * su * sv, R * cv},       {-R * cu * cv, -R * su * cv, 0},
                          {R * su * sv, -R * cu * sv, 0},             {-R * cu * cv, -R * su * cv, -R * sv}};
  for (int i = 0; i < 6; ++i)
    for (int c = 0; c < 3; ++c) d[i][c] = p[i][c];
}

TEST(NormalCurvature, SphereAndCylinder) {
  double d[6][3];
  Sphere(2.0, 0.4, 0.3, d);
  const double outward[3] = {d[0][0] / 2, d[0][1] / 2, d[0][2] / 2};
  for (const std::array<double, 3>& plane : {std::array<double, 3>{0, 0, 1}, std::array<double, 3>{1, 2, 3}}) {
    double k = 0;
    ASSERT_EQ(DGEOM_srf_normal_curvature(d[1], d[2], d[3], d[4], d[5], outward, plane.data(), &k), 0);
    EXPECT_NEAR(k, -0.5, 1e-12);  // bends away from the outward normal
  }
  // Cylinder of radius 2 about z: (2 cos u, 2 sin u, v) at u = 0.
  const double su[3] = {0, 2, 0}, sv[3] = {0, 0, 1}, suu[3] = {-2, 0, 0}, zero[3] = {0, 0, 0}, n[3] = {-1, 0, 0};
  double across = 0, along = 9;
  ASSERT_EQ(DGEOM_srf_normal_curvature(su, sv, suu, zero, zero, n, sv, &across), 0);
  EXPECT_NEAR(across, 0.5, 1e-12);
  ASSERT_EQ(DGEOM_srf_normal_curvature(su, sv, suu, zero, zero, n, su, &along), 0);
  EXPECT_NEAR(along, 0.0, 1e-12);
  // A plane tangent to the surface names no direction; the output stays.
  double untouched = 7;
  EXPECT_EQ(DGEOM_srf_normal_curvature(su, sv, suu, zero, zero, n, n, &untouched), 1);
  EXPECT_EQ(untouched, 7.0);
  EXPECT_EQ(DGEOM_srf_normal_curvature(su, su, suu, zero, zero, n, sv, &untouched), 1);
}

TEST(NormalCurvature, AccelerationVectorIsTheSectionsThirdDerivative) {
  // Sphere of radius 3 at the equator: every normal section is a great
  // circle, whose third derivative by arc length is -t / R^2.
  const double R = 3;
  const Vector3 d[10] = {{R, 0, 0}, {0, R, 0}, {0, 0, R}, {-R, 0, 0}, {0, 0, 0},
                         {-R, 0, 0}, {0, -R, 0}, {0, 0, 0}, {0, -R, 0}, {0, 0, -R}};
  const Vorn::ModlMath::DG3SrfPnt p(d);
  Vector3 a;
  ASSERT_TRUE(p.GetAccelerationVector(&a, Vector3{0, 1, 0}));
  EXPECT_NEAR(a.x, 0, 1e-12);
  EXPECT_NEAR(a.y, -1 / (R * R), 1e-12);
  EXPECT_NEAR(a.z, 0, 1e-12);
  ASSERT_TRUE(p.GetAccelerationVector(&a, Vector3{0, 0, 2}));
  EXPECT_NEAR(a.z, -1 / (R * R), 1e-12);
  // Along the normal there is no section.
  EXPECT_FALSE(p.GetAccelerationVector(&a, Vector3{1, 0, 0}));
  EXPECT_EQ(p.GetSuu().x, -R);
  EXPECT_EQ(p.GetSvv().x, -R);
}

}  // namespace
