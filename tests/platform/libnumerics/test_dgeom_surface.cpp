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

// ---- plane sections to third order ------------------------------------------

#include "numerics/dgeom_section.h"

namespace {

// Sphere of radius R: point and derivatives to order 3 in the record layout.
void SphereRecord(double R, double u, double v, double d[30]) {
  const double cu = std::cos(u), su = std::sin(u), cv = std::cos(v), sv = std::sin(v);
  const double e[10][3] = {
      {R * cu * cv, R * su * cv, R * sv},    {-R * su * cv, R * cu * cv, 0},  {-R * cu * sv, -R * su * sv, R * cv},
      {-R * cu * cv, -R * su * cv, 0},       {R * su * sv, -R * cu * sv, 0},  {-R * cu * cv, -R * su * cv, -R * sv},
      {R * su * cv, -R * cu * cv, 0},        {R * cu * sv, R * su * sv, 0},   {R * su * cv, -R * cu * cv, 0},
      {R * cu * sv, R * su * sv, -R * cv}};
  for (int i = 0; i < 10; ++i)
    for (int c = 0; c < 3; ++c) d[3 * i + c] = e[i][c];
}

TEST(DgeomSection, GreatCirclesOfASphereAtEveryOrder) {
  // Every normal section of a sphere of radius 2 is a great circle: unit
  // tangent along the direction, curvature vector towards the centre of
  // length 1/2, third derivative -T/4. An oblique plane through the point
  // cuts a small circle: its curvature vector lies in the plane.
  double rec[30];
  SphereRecord(2.0, 0.7, 0.3, rec);
  double n[3] = {rec[0] / 2, rec[1] / 2, rec[2] / 2};
  const double* su = rec + 3;
  const double* sv = rec + 6;
  for (double a : {0.0, 0.5, 1.3, 2.9}) {
    double d[3], m[3];
    for (int c = 0; c < 3; ++c) d[c] = std::cos(a) * su[c] / 2 / std::cos(0.3) + std::sin(a) * sv[c] / 2;
    m[0] = n[1] * d[2] - n[2] * d[1];
    m[1] = n[2] * d[0] - n[0] * d[2];
    m[2] = n[0] * d[1] - n[1] * d[0];
    for (int order = 0; order <= 3; ++order) {
      double out[12] = {};
      ASSERT_EQ(DGEOM_compute_sectional_geometric_deriv(rec, d, m, order, out), 0) << a << " " << order;
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(out[c], rec[c], 1e-12);
        if (order >= 1) {
          EXPECT_NEAR(out[3 + c], d[c], 1e-10);
        }
        if (order >= 2) {
          EXPECT_NEAR(out[6 + c], -n[c] / 2, 1e-10);
        }
        if (order >= 3) {
          EXPECT_NEAR(out[9 + c], -d[c] / 4, 1e-10);
        }
      }
    }
    // Against the direction the tangent turns round, the curvature does not.
    const double back[3] = {-d[0], -d[1], -d[2]};
    double out[12];
    ASSERT_EQ(DGEOM_compute_sectional_geometric_deriv(rec, back, m, 2, out), 0);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[3 + c], -d[c], 1e-10);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[6 + c], -n[c] / 2, 1e-10);
  }
  // A plane tangent to the sphere, a zero plane normal and a singular point
  // give -2 and a zeroed output.
  double out[12] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  const double zero[3] = {0, 0, 0};
  EXPECT_EQ(DGEOM_compute_sectional_geometric_deriv(rec, su, n, 3, out), -2);
  for (double x : out) EXPECT_EQ(x, 0.0);
  EXPECT_EQ(DGEOM_compute_sectional_geometric_deriv(rec, su, zero, 2, out), -2);
  double pole[30];
  SphereRecord(2.0, 0.0, M_PI / 2, pole);
  pole[3] = pole[4] = pole[5] = 0.0;  // Su vanishes at the pole
  EXPECT_EQ(DGEOM_compute_sectional_geometric_deriv(pole, sv, su, 2, out), -2);
}

}  // namespace
