// Section curves through points, soft bridge magnitudes, and lofts of
// sections, checked against closed forms: the circle's radius, the conic's
// shoulder point, a surface through its sections, end derivatives held.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bridge_makers.h"
#include "reckon/bsurface_ops.h"
#include "reckon/loft.h"
#include "reckon/rho_sections.h"

namespace {

using Vorn::Math::distance;

void At(const BCURVE_DATA* c, double t, double* p, int order = 0) { ASSERT_EQ(BCEV_evaluate(c, order, t, p), 0); }

TEST(RhoSections, KindsMakeTheirCurves) {
  const double centre[3] = {1, 2, 3}, normal[3] = {0, 0, 2};
  const double start[3] = {3, 2, 3}, end[3] = {1, 4, 3};
  int status = -1;
  // A quarter arc about the centre, anticlockwise about the normal.
  Vorn::BCurveData arc(BSRF_crv_by_rho_pts(BSRF_RHO_arc, 1, 0, normal, centre, start, end, nullptr, 1e-6, &status));
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(arc);
  for (double t : {0.0, 0.2, 0.5, 0.9, 1.0}) {
    double p[3];
    At(arc.get(), t, p);
    EXPECT_NEAR(distance(p, centre), 2.0, 1e-12) << t;
    EXPECT_NEAR(p[2], 3.0, 1e-12);
    EXPECT_GE(p[0], 1.0 - 1e-12);
    EXPECT_GE(p[1], 2.0 - 1e-12);
  }
  double p[3];
  At(arc.get(), 1.0, p);
  EXPECT_LT(distance(p, end), 1e-12);
  // The other sense goes the long way round: three quarters, through the
  // point opposite the end.
  Vorn::BCurveData back(BSRF_crv_by_rho_pts(BSRF_RHO_arc, 1, 1, normal, centre, start, end, nullptr, 1e-6, &status));
  ASSERT_TRUE(back);
  const double opposite[3] = {1, 0, 3};
  double best = 1e9;
  for (int i = 0; i <= 300; ++i) {
    At(back.get(), i / 300.0, p);
    EXPECT_NEAR(distance(p, centre), 2.0, 1e-12);
    best = std::min(best, distance(p, opposite));
  }
  EXPECT_LT(best, 0.03);
  // A circle of the given radius from the start's direction: full, four spans.
  const double radii[2] = {5, 5};
  Vorn::BCurveData circle(
      BSRF_crv_by_rho_pts(BSRF_RHO_circle, 1, 0, normal, centre, start, start, radii, 1e-6, &status));
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->num_poles, 9);
  double a[3], b[3];
  At(circle.get(), 0.0, a);
  At(circle.get(), 1.0, b);
  EXPECT_LT(distance(a, b), 1e-12);
  const double first[3] = {6, 2, 3};
  EXPECT_LT(distance(a, first), 1e-12);
  At(circle.get(), 0.37, p);
  EXPECT_NEAR(distance(p, centre), 5.0, 1e-12);
  // The conic's shoulder: at t = 1/2 it lies at rho of the way from the
  // chord's middle to the apex.
  const double p0[3] = {0, 0, 0}, apex[3] = {1, 1, 0}, p2[3] = {2, 0, 0};
  for (double rho : {0.3, 0.5, 0.7071}) {
    const double v[2] = {rho, 0};
    Vorn::BCurveData conic(BSRF_crv_by_rho_pts(BSRF_RHO_conic, 1, 0, nullptr, p0, apex, p2, v, 1e-6, &status));
    ASSERT_TRUE(conic);
    At(conic.get(), 0.5, p);
    EXPECT_NEAR(p[0], 1.0, 1e-12);
    EXPECT_NEAR(p[1], rho, 1e-12) << rho;
  }
  // A line of three spans.
  Vorn::BCurveData line(BSRF_crv_by_rho_pts(BSRF_RHO_line, 3, 0, nullptr, p0, p2, nullptr, nullptr, 1e-6, &status));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->num_poles, 4);
  At(line.get(), 0.25, p);
  EXPECT_NEAR(p[0], 0.5, 1e-12);
}

TEST(RhoSections, RefusalsByStatus) {
  const double c[3] = {0, 0, 0}, s[3] = {1, 0, 0}, e[3] = {0, 2, 0}, z[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
  const double radii[2] = {1, 1}, uneven[2] = {1, 2}, tiny[2] = {0, 0}, rho_out[2] = {1.2, 0};
  const double apex_on_chord[3] = {0.5, 0, 0}, rho[2] = {0.5, 0};
  struct Case {
    const char* what;
    int kind;
    const double *plane, *p1, *p2, *p3, *values;
    int status;
  } cases[] = {
      {"unknown kind", 7, z, c, s, e, radii, BSRF_RHO_bad_input},
      {"arc without a plane", BSRF_RHO_arc, nullptr, c, s, e, radii, BSRF_RHO_bad_input},
      {"zero plane normal", BSRF_RHO_arc, zero, c, s, e, radii, BSRF_RHO_degenerate},
      {"start on the centre", BSRF_RHO_arc, z, c, c, e, radii, BSRF_RHO_degenerate},
      {"end off the start's radius", BSRF_RHO_arc, z, c, s, e, radii, BSRF_RHO_radius},
      {"radii that differ", BSRF_RHO_circle, z, c, s, s, uneven, BSRF_RHO_radius},
      {"zero radius", BSRF_RHO_circle, z, c, s, s, tiny, BSRF_RHO_radius},
      {"rho out of range", BSRF_RHO_conic, nullptr, c, e, s, rho_out, BSRF_RHO_rho},
      {"apex on the chord", BSRF_RHO_conic, nullptr, zero, apex_on_chord, s, rho, BSRF_RHO_rho},
      {"zero-length line", BSRF_RHO_line, nullptr, s, s, nullptr, nullptr, BSRF_RHO_degenerate},
  };
  for (const Case& k : cases) {
    int status = -1;
    BCURVE_DATA* bc = BSRF_crv_by_rho_pts(k.kind, 1, 0, k.plane, k.p1, k.p2, k.p3, k.values, 1e-6, &status);
    EXPECT_EQ(bc, nullptr) << k.what;
    EXPECT_EQ(status, k.status) << k.what;
    ev0952(bc);
  }
}

TEST(SoftBridge, MagnitudesAreTheChord) {
  const double a[12] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, b[12] = {3, 4, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0};
  double m0 = 0, m1 = 0;
  int status = -1;
  EXPECT_EQ(bc_soft_magnitude(a, b, 3, 1, 1, &m0, &m1, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(m0, 5.0);
  EXPECT_DOUBLE_EQ(m1, 5.0);
  const double flat[12] = {3, 4, 0, 0, 0, 0};
  m0 = m1 = -1;
  EXPECT_EQ(bc_soft_magnitude(a, flat, 3, 1, 1, &m0, &m1, &status), 1);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(m0, -1);
  EXPECT_EQ(bc_soft_magnitude(a, a, 3, 1, 1, &m0, &m1, &status), 1);
}

// Straight sections of the surface S(u, v) = (u, v, v^2) at v = 0, 0.5, 1.
std::vector<BCURVE_DATA*> Sections(const std::vector<double>& vs) {
  std::vector<BCURVE_DATA*> out;
  for (double v : vs) {
    const double a[3] = {0, v, v * v}, b[3] = {2, v, v * v};
    int status = 0;
    out.push_back(BSRF_crv_by_rho_pts(BSRF_RHO_line, 2, 0, nullptr, a, b, nullptr, nullptr, 1e-6, &status));
  }
  return out;
}

struct Freed {
  std::vector<BCURVE_DATA*> s;
  ~Freed() {
    for (BCURVE_DATA* c : s) ev0952(c);
  }
};

TEST(Loft, PassesThroughItsSections) {
  const std::vector<double> ys = {0.0, 0.5, 1.0};
  Freed f{Sections(ys)};
  const int options[2] = {1, 1};
  const double tol[1] = {1e-6};
  BSURF_DATA* bs = nullptr;
  ASSERT_EQ(BSRF_loft_curves(f.s.data(), 3, options, tol, 5, nullptr, 0, 0, &bs), 0);
  ASSERT_NE(bs, nullptr);
  // Degree 5 lowered to what three sections carry.
  EXPECT_EQ(bs->order_v, 3);
  // Section k at its chord-length parameter: the sections' poles all move
  // by the same step, so the parameter is the polyline length of (y, y^2).
  std::vector<double> lambda = {0.0};
  for (size_t k = 1; k < ys.size(); ++k)
    lambda.push_back(lambda.back() + std::hypot(ys[k] - ys[k - 1], ys[k] * ys[k] - ys[k - 1] * ys[k - 1]));
  for (size_t k = 0; k < ys.size(); ++k)
    for (double u : {0.0, 0.35, 1.0}) {
      double p[3];
      ASSERT_EQ(ev4300(bs, u, lambda[k] / lambda.back(), 0, p), 0);
      EXPECT_NEAR(p[0], 2 * u, 1e-12);
      EXPECT_NEAR(p[1], ys[k], 1e-12) << k;
      EXPECT_NEAR(p[2], ys[k] * ys[k], 1e-12) << k;
    }
  ev4350(bs);
  // Fewer than two sections, or a null one, make nothing.
  EXPECT_EQ(BSRF_loft_curves(f.s.data(), 1, options, tol, 3, nullptr, 0, 0, &bs), -2);
  EXPECT_EQ(bs, nullptr);
  BCURVE_DATA* holes[2] = {f.s[0], nullptr};
  EXPECT_EQ(BSRF_loft_curves(holes, 2, options, tol, 3, nullptr, 0, 0, &bs), -2);
  // A straight template through curved sections misses them: made, reported.
  const double straight[4] = {0, 0, 1, 1};
  Freed g{Sections({0.0, 0.3, 0.6, 1.0})};
  ASSERT_EQ(BSRF_loft_curves(g.s.data(), 4, options, tol, 1, straight, 4, 0, &bs), 1);
  ASSERT_NE(bs, nullptr);
  ev4350(bs);
}

TEST(Loft, ConstrainedEndsHoldTheirDerivatives) {
  Freed f{Sections({0.0, 0.2, 0.4, 0.6, 0.8, 1.0})};
  // Three pole columns along u; at v = 0 position (x, 0, 0), first
  // derivative (0, 1, 1) and second (0, 0, 3); at v = 1 position only.
  double start[3 * 27] = {}, end[3 * 27] = {};
  for (int i = 0; i < 3; ++i) {
    double* r = start + 27 * i;
    r[0] = i;
    r[4] = 1;
    r[5] = 1;
    r[8] = 3;
    double* e = end + 27 * i;
    e[0] = i;
    e[1] = 1;
    e[2] = 1;
  }
  int flags[6] = {1, 0, 0, 1, 0, 1};
  const int options[5] = {1, 1, 1, 1, 0};
  const double tol[4] = {0.5, 1, 0.2, 0};
  BSURF_DATA* bs = nullptr;
  ASSERT_GE(BSRF_loft_curves_constraint(f.s.data(), 6, flags, options, tol, 3, nullptr, 0, 3, 1, start, end, &bs), 0);
  ASSERT_NE(bs, nullptr);
  EXPECT_EQ(bs->num_poles_v, 5);  // one interior knot: order 4 + 1
  for (double u : {0.0, 0.5, 1.0}) {
    double d[18];
    ASSERT_EQ(ev4300(bs, u, 0.0, 2, d), 0);
    EXPECT_NEAR(d[0], 2 * u, 1e-9);
    EXPECT_NEAR(d[7], 1.0, 1e-9);   // Sv
    EXPECT_NEAR(d[8], 1.0, 1e-9);
    EXPECT_NEAR(d[14], 3.0, 1e-9);  // Svv
    ASSERT_EQ(ev4300(bs, u, 1.0, 0, d), 0);
    EXPECT_NEAR(d[1], 1.0, 1e-9);
    EXPECT_NEAR(d[2], 1.0, 1e-9);
  }
  ev4350(bs);
  // More fixed poles than the knots give: nothing.
  EXPECT_EQ(BSRF_loft_curves_constraint(f.s.data(), 6, nullptr, options, tol, 2, nullptr, 0, 3, 3, start, end, &bs),
            -2);
  EXPECT_EQ(bs, nullptr);
}

}  // namespace
