// Curve-based section surfaces against their closed forms: every conic
// method on the circle of radius 10 about the x axis, the five-point and
// four-point conics on an ellipse, the cubic forms and the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fixtures/teardown_check.h"
#include "foundry/memory.h"
#include "reckon/bsurface_ops.h"
#include "reckon/law_fit.h"
#include "reckon/section_surface.h"
#include "shapes/conic_bsurf.h"

namespace {

const double kR = 10.0;
const double kC45 = 10.0 * std::sqrt(0.5);

int law_value(int id, double, double* value) {
  if (id != 1) return 1;
  *value = kR;
  return 0;
}

// Line along x from 0 to 50 through (y, z), as a straight B-curve.
OZ_CURVE_struct_s* bline(double y, double z) {
  auto* k = static_cast<double*>(SM_alloc(4 * sizeof(double)));
  auto* p = static_cast<double*>(SM_alloc(8 * sizeof(double)));
  const double v[8] = {0, y, z, 1, 50, y, z, 1}, kk[4] = {0, 0, 1, 1};
  for (int i = 0; i < 8; ++i) p[i] = v[i];
  for (int i = 0; i < 4; ++i) k[i] = kk[i];
  return EVC_create_bcurve(BCEV_from_nurb(2, 2, k, p));
}

struct Surface {
  BSURF_DATA* bs = nullptr;
  ~Surface() { ev4350(bs); }
};

class ConicSurfaces : public ::testing::Test {
 protected:
  void SetUp() override {
    check = std::make_unique<fixtures::TearDownCheck>();
    const EVC_law_services_s services{nullptr, nullptr, law_value, nullptr, nullptr};
    EVC_set_law_services(&services);
    const double a[3] = {0, 0, 0}, b[3] = {50, 0, 0};
    spine = EVC_create_line(a, b);
  }
  void TearDown() override {
    evcrvf(spine);
    for (OZ_CURVE_struct_s* c : made) evcrvf(c);
    EVC_set_law_services(nullptr);
    check->expect_back();
  }
  const OZ_CURVE_struct_s* at(double y, double z) {
    made.push_back(bline(y, z));
    return made.back();
  }
  BSURF_DATA* make(int method, std::vector<const OZ_CURVE_struct_s*> curves, int* status, double rho = 0.0,
                   int form = 0, int radius_law = 0, const OZ_CURVE_struct_s* use_spine = nullptr) {
    const OZ_CURVE_struct_s* c[6] = {};
    for (size_t i = 0; i < curves.size() && i < 6; ++i) c[i] = curves[i];
    double reals[BSRF_CONIC_REALS] = {rho};
    int ints[BSRF_CONIC_INTS] = {0, radius_law, 0, 0, 90, 0, 0, 0, 0, 0};
    const double tol[2] = {1e-4, 0.5};
    return conic_bsurf(1, method, form, c, nullptr, nullptr, use_spine ? use_spine : spine, 0, tol, 0, 1, reals, ints,
                       status, nullptr, nullptr);
  }
  // Largest |distance from the x axis - r| over a grid of the surface.
  static double off_circle(const BSURF_DATA* bs, double r, double a = 0.0, double b = 0.0) {
    double worst = 0.0;
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 16; ++j) {
        double p[3];
        const double u = bs->knots_u[bs->order_u - 1] +
                         (bs->knots_u[bs->num_poles_u] - bs->knots_u[bs->order_u - 1]) * i / 4.0;
        EXPECT_EQ(ev4300(bs, u, j / 16.0, 0, p), 0);
        const double d = a > 0.0 ? std::hypot(p[1] / a, p[2] / b) - 1.0 : std::hypot(p[1], p[2]) - r;
        worst = std::fmax(worst, std::fabs(d));
      }
    return worst;
  }

  OZ_CURVE_struct_s* spine = nullptr;
  std::vector<OZ_CURVE_struct_s*> made;
  std::unique_ptr<fixtures::TearDownCheck> check;
};

// The quarter circle from (10, 0) to (0, 10) by every method that can give it.
TEST_F(ConicSurfaces, EveryConicMethodFindsTheQuarterCircle) {
  const double c30 = kR * std::cos(M_PI / 6), s30 = kR * std::sin(M_PI / 6);
  const double rho = std::sqrt(2.0) - 1.0;
  const double h = 3.0;  // half-length of the hilite line along its tangent (1, -1) / sqrt 2 direction
  const double hy = h * std::sqrt(0.5);
  struct Case {
    int method;
    std::vector<std::pair<double, double>> points;
    double rho;
    int radius_law;
  } const cases[] = {
      {1, {{kR, 0}, {c30, s30}, {kC45, kC45}, {s30, c30}, {0, kR}}, 0, 0},
      {2, {{kR, 0}, {kR, 5}, {c30, s30}, {s30, c30}, {0, kR}}, 0, 0},
      {3, {{kR, 0}, {kR, 5}, {0, kR}, {5, kR}, {kC45, kC45}}, 0, 0},
      {4, {{kR, 0}, {0, kR}, {kR, kR}, {kC45, kC45}}, 0, 0},
      {5, {{kR, 0}, {0, kR}, {kR, kR}}, rho, 0},
      {6, {{kR, 0}, {kR, 5}, {0, kR}, {5, kR}}, rho, 0},
      {7, {{kR, 0}, {kR, 5}, {0, kR}}, 0, 0},
      {8, {{kR, 0}, {kC45, kC45}, {0, kR}}, 0, 0},
      {9, {{kR, 0}, {kR, 5}, {0, kR}, {5, kR}, {kC45 - hy, kC45 + hy}, {kC45 + hy, kC45 - hy}}, 0, 0},
      {10, {{kR, 0}, {0, kR}, {kR, kR}, {kC45 - hy, kC45 + hy}, {kC45 + hy, kC45 - hy}}, 0, 0},
      {11, {{kR, 0}, {0, kR}}, 0, 1},
  };
  for (const Case& k : cases) {
    std::vector<const OZ_CURVE_struct_s*> curves;
    for (auto [y, z] : k.points) curves.push_back(at(y, z));
    int status = -1;
    Surface s{make(k.method, curves, &status, k.rho, 0, k.radius_law)};
    ASSERT_EQ(status, 0) << "method " << k.method;
    EXPECT_LT(off_circle(s.bs, kR), 1e-6) << "method " << k.method;
    double p[3];
    ASSERT_EQ(ev4300(s.bs, 0.5, 1.0, 0, p), 0);
    EXPECT_NEAR(p[1], 0.0, 1e-6) << "method " << k.method;
    EXPECT_NEAR(p[2], kR, 1e-6) << "method " << k.method;
  }
  // The full circle about the x axis through its start point.
  int status = -1;
  Surface circle{make(15, {spine, at(kR, 0)}, &status, 0, 0, 0)};
  ASSERT_EQ(status, 0);
  EXPECT_LT(off_circle(circle.bs, kR), 1e-6);
  Surface by_law{make(15, {spine}, &status, 0, 0, 1)};
  ASSERT_EQ(status, 0);
  EXPECT_LT(off_circle(by_law.bs, kR), 1e-6);
}

// The five-point and the four-point-and-slope conics of the ellipse
// (y / 30)^2 + (z / 20)^2 = 1 from (30, 0) to (0, 20).
TEST_F(ConicSurfaces, FiveAndFourPointConicsLieOnTheEllipse) {
  auto e = [&](double deg) { return at(30.0 * std::cos(deg * M_PI / 180), 20.0 * std::sin(deg * M_PI / 180)); };
  int status = -1;
  Surface five{make(1, {e(0), e(20), e(50), e(70), e(90)}, &status)};
  ASSERT_EQ(status, 0);
  EXPECT_LT(off_circle(five.bs, 0, 30, 20), 1e-6);
  Surface four{make(2, {e(0), at(30, 7), e(35), e(80), e(90)}, &status)};
  ASSERT_EQ(status, 0);
  EXPECT_LT(off_circle(four.bs, 0, 30, 20), 1e-6);
}

// Cubic and quintic forms keep the ends and put the shoulder where the rho
// says; the cubic Hermite leaves along the slopes.
TEST_F(ConicSurfaces, CubicFormsKeepEndsAndShoulder) {
  for (int form : {1, 2}) {
    int status = -1;
    Surface s{make(5, {at(kR, 0), at(0, kR), at(kR, kR)}, &status, 0.5, form)};
    ASSERT_EQ(status, 0) << form;
    EXPECT_EQ(s.bs->order_v, form == 1 ? 4 : 6);
    double p[3];
    ASSERT_EQ(ev4300(s.bs, 0.3, 0.5, 0, p), 0);
    EXPECT_NEAR(p[1], 7.5, 1e-9);  // mid (5, 5) + 0.5 (apex - mid)
    EXPECT_NEAR(p[2], 7.5, 1e-9);
    Surface too_full{make(5, {at(kR, 0), at(0, kR), at(kR, kR)}, &status, 0.8, form)};
    EXPECT_EQ(status, 5);
    EXPECT_EQ(too_full.bs, nullptr);
  }
  int status = -1;
  Surface cubic{make(12, {at(kR, 0), at(kR, 5), at(0, kR), at(5, kR)}, &status)};
  ASSERT_EQ(status, 0);
  double d[9];
  ASSERT_EQ(ev4300(cubic.bs, 0.5, 0.0, 1, d), 0);
  EXPECT_NEAR(d[6], 0.0, 1e-9);  // Sv along +z, the chord's length
  EXPECT_NEAR(d[8], kR * std::sqrt(2.0), 1e-6);
}

TEST_F(ConicSurfaces, RefusalsGiveTheirStatuses) {
  int status = -1;
  const OZ_CURVE_struct_s* c[6] = {at(kR, 0), at(0, kR), at(kR, kR)};
  const double tol[2] = {1e-4, 0.5};
  double reals[BSRF_CONIC_REALS] = {0.5};
  int ints[BSRF_CONIC_INTS] = {};
  EXPECT_EQ(conic_bsurf(2, 5, 0, c, nullptr, nullptr, spine, 0, tol, 0, 1, reals, ints, &status, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(status, 9);
  for (int method : {13, 14, 16}) {
    EXPECT_EQ(make(method, {c[0], c[1], c[2]}, &status), nullptr);
    EXPECT_EQ(status, 9);
  }
  EXPECT_EQ(make(5, {c[0], c[1]}, &status, 0.5), nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(conic_bsurf(1, 5, 0, c, nullptr, nullptr, nullptr, 0, tol, 0, 1, reals, ints, &status, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(status, 2);
  // Five points with three on a line are no conic arc.
  EXPECT_EQ(make(1, {at(kR, 0), at(8, 2), at(6, 4), at(4, 6), at(0, kR)}, &status), nullptr);
  EXPECT_EQ(status, 4);
  // Two points farther apart than the radius's diameter.
  EXPECT_EQ(make(11, {at(30, 0), at(0, 30)}, &status, 0, 0, 1), nullptr);
  EXPECT_EQ(status, 4);
  // A form other than conic, cubic or quintic.
  EXPECT_EQ(make(5, {c[0], c[1], c[2]}, &status, 0.5, 3), nullptr);
  EXPECT_EQ(status, 1);
}

}  // namespace
