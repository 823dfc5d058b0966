// Section shape math of the styled blend against closed forms: shape
// parameters that invert the soft bridge, arc-length derivatives of a
// circle run at a varying speed, plane sections of a sphere, the radius rate
// of a cone about its axis, B-surface evaluation order, arc-length and refit
// services, the end-condition law and the law tube along a block edge.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "foundry/memory.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_ops.h"
#include "reckon/bridge_makers.h"
#include "reckon/bsurface_ops.h"
#include "reckon/curve.h"
#include "reckon/law_fit.h"
#include "surfaces/styled/blend/stybld_end_data.h"
#include "surfaces/styled/blend/stybld_shape_math.h"
#include "surfaces/styled/network/styled_surf.h"

namespace {

using namespace Vorn::Math;

// End record (point, D1, D2, D3) of a curve record at t.
void Ends(const BCURVE_DATA* bc, double a[12], double b[12]) {
  ASSERT_EQ(BCEV_evaluate(bc, 3, bc->knots[bc->order - 1], a), 0);
  ASSERT_EQ(BCEV_evaluate(bc, 3, bc->knots[bc->num_poles], b), 0);
}

TEST(StybldShape, TangentCaseTable) {
  // Chord 10 along x; tangent lengths t0, t1 give depth and skew; the first
  // guess reads the depth off t0 and holds when t1 >= t0, else the depth
  // comes from t1 and the skew from t0.
  struct Case {
    double t0, t1, depth, skew;
  } cases[] = {
      {10, 10, 0.5, 0.5},   // chord-long tangents
      {20, 20, 0.75, 0.5},  // F(0.75) = 2 chords
      {5, 5, 0.25, 0.5},    // F(0.25) = half a chord
      {10, 30, 0.5, 1.5},   // first guess: end tangent three times the start's
      {30, 10, 0.5, -0.5},  // fallback: depth from t1, skew from t0
      {5, 20, 0.25, 2.0},
  };
  for (const Case& c : cases) {
    double p0[9] = {0, 0, 0, c.t0, 0, 0, 0, 0, 0}, p1[9] = {10, 0, 0, c.t1, 0, 0, 0, 0, 0};
    double shape[2] = {-1, -1};
    ASSERT_EQ(STYBLD_end_point_shape_params_ext(p0, p1, 1, shape, nullptr), 0) << c.t0 << " " << c.t1;
    EXPECT_NEAR(shape[0], c.depth, 1e-12) << c.t0 << " " << c.t1;
    EXPECT_NEAR(shape[1], c.skew, 1e-12) << c.t0 << " " << c.t1;
  }
}

// The soft bridge of a depth and skew, read back from its ends, gives them
// again, in the tangent and the curvature rule.
TEST(StybldShape, InvertsTheSoftBridge) {
  const double start[12] = {0, 0, 0, 1, 0.5, 0, 0, 0, 0, 0, 0, 0};
  const double end[12] = {20, 5, 3, 0, 1, 0.2, 0, 0, 0, 0, 0, 0};
  const int senses[2] = {1, 1};
  struct Case {
    int continuity;
    double depth, skew;
  } cases[] = {{1, 0.5, 0.5}, {1, 0.3, 0.8}, {1, 0.9, 0.2}, {2, 0.5, 0.5}, {2, 0.4, 0.7}, {2, 0.8, 0.1}, {3, 0.6, 0.35}};
  for (const Case& c : cases) {
    const int options[4] = {c.continuity, 3, 0, 0};
    const double shape[6] = {c.depth, c.skew, 0, 0, 0, 0};
    int status = -1;
    Vorn::BCurveData bridge(bc_soft_bridge(start, end, senses, options, shape, nullptr, &status));
    ASSERT_TRUE(bridge);
    double a[12], b[12];
    Ends(bridge.get(), a, b);
    double got[2] = {0, 0};
    ASSERT_EQ(STYBLD_end_point_shape_params_ext(a, b, c.continuity, got, nullptr), 0);
    EXPECT_NEAR(got[0], c.depth, 1e-9) << c.continuity << " " << c.depth << " " << c.skew;
    EXPECT_NEAR(got[1], c.skew, 1e-9) << c.continuity << " " << c.depth << " " << c.skew;
  }
}

TEST(StybldShape, MagnitudesAgainstTheChordAndRecordsKept) {
  double p0[9] = {1, 2, 3, 0, 6, 0, 0, 0, 0}, p1[9] = {4, 6, 3, 15, 0, 0, 0, 1, 0};
  const std::vector<double> before0(p0, p0 + 9), before1(p1, p1 + 9);
  for (int order : {1, 2, 3}) {
    double m[2] = {0, 0}, shape[2] = {0, 0};
    ASSERT_EQ(STYBLD_end_point_shape_params_ext(p0, p1, order, shape, m), 0) << order;
    EXPECT_NEAR(m[0], 6.0 / 5.0, 1e-12);
    EXPECT_NEAR(m[1], 3.0, 1e-12);
    EXPECT_EQ(std::vector<double>(p0, p0 + 9), before0) << order;
    EXPECT_EQ(std::vector<double>(p1, p1 + 9), before1) << order;
  }
}

TEST(StybldShape, DegenerateEndsRefusedInEveryVersion) {
  const int saved = BSRF_crvfit_qur_vers();
  struct Case {
    const char* what;
    double p1[9];
  } cases[] = {
      {"coincident ends", {0, 0, 0, 1, 0, 0, 0, 0, 0}},
      {"zero end derivative", {10, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (int version : {60, 74, 75, 90})
    for (int order : {1, 2})
      for (const Case& c : cases) {
        BSRF_crvfit_version(version);
        double p0[9] = {0, 0, 0, 1, 0, 0, 0, 0, 0}, p1[9];
        std::memcpy(p1, c.p1, sizeof p1);
        double shape[2] = {7, 7}, m[2] = {7, 7};
        EXPECT_EQ(STYBLD_end_point_shape_params_ext(p0, p1, order, shape, m), -2) << c.what << " " << version;
        EXPECT_EQ(shape[0], 7);
        EXPECT_EQ(m[1], 7);
        // A zero start derivative too.
        double q0[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0}, q1[9] = {10, 0, 0, 1, 0, 0, 0, 0, 0};
        EXPECT_EQ(STYBLD_end_point_shape_params_ext(q0, q1, order, shape, nullptr), -2);
      }
  BSRF_crvfit_version(saved);
}

TEST(StybldShape, HermiteMagnitudesAreChordLong) {
  const double a[9] = {0, 0, 0, 2, 0, 0, 0, 1, 0}, b[9] = {0, 8, 6, 0, 0, 9, 0, 0, 0};
  for (int curvature : {0, 1}) {
    double m0 = 0, m1 = 0;
    ASSERT_EQ(STYCORNER_get_hermite_end_magnitudes(a, b, curvature, &m0, &m1), 0);
    EXPECT_NEAR(m0, 10.0, 1e-12);
    EXPECT_NEAR(m1, 10.0, 1e-12);
  }
  const double flat[9] = {0, 8, 6, 0, 0, 0, 0, 0, 0};
  double m0 = 0, m1 = 0;
  EXPECT_EQ(STYCORNER_get_hermite_end_magnitudes(a, flat, 0, &m0, &m1), -2);
}

// A circle of radius 3 run by theta = t + t^2: the arc-length derivatives
// are T, K = -(1/r) radial and K' = -(1/r^2) T whatever the speed.
TEST(StybldShape, UnitTangentDerivativesOfAVaryingSpeedCircle) {
  const double r = 3, t = 0.3, th = t + t * t, w = 1 + 2 * t, w2 = 2;
  const double c = std::cos(th), s = std::sin(th);
  const double rec[12] = {r * c, r * s, 0,
                          -r * s * w, r * c * w, 0,
                          -r * c * w * w - r * s * w2, -r * s * w * w + r * c * w2, 0,
                          r * s * w * w * w - 3 * r * c * w * w2, -r * c * w * w * w - 3 * r * s * w * w2, 0};
  double out[12];
  ASSERT_EQ(STYBLD_unit_tangent_derivs(rec, 3, out), 0);
  const double T[3] = {-s, c, 0}, K[3] = {-c / r, -s / r, 0}, dK[3] = {s / (r * r), -c / (r * r), 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(out[3 + i], T[i], 1e-12);
    EXPECT_NEAR(out[6 + i], K[i], 1e-12);
    EXPECT_NEAR(out[9 + i], dK[i], 1e-12);
  }
  const double still[12] = {1, 2, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(STYBLD_unit_tangent_derivs(still, 1, out), -2);
}

// Sphere of radius 2 at longitude u, latitude 0 (S(a, b) = 2 (cos a cos b,
// sin a cos b, sin b)).
STYBLD_wall_point_s SpherePoint(double u) {
  const double c = std::cos(u), s = std::sin(u);
  STYBLD_wall_point_s w{};
  const double e[10][3] = {{2 * c, 2 * s, 0}, {-2 * s, 2 * c, 0}, {0, 0, 2},  {-2 * c, -2 * s, 0},
                           {0, 0, 0},         {-2 * c, -2 * s, 0}, {2 * s, -2 * c, 0}, {0, 0, 0},
                           {2 * s, -2 * c, 0}, {0, 0, -2}};
  std::memcpy(w.point, e[0], sizeof w.point);
  std::memcpy(w.derivs, e[1], sizeof w.derivs);
  w.normal[0] = c, w.normal[1] = s, w.normal[2] = 0;
  return w;
}

// A plane through the point cuts the sphere in a circle of radius
// sqrt(4 - h^2), h the plane's distance from the centre: the curvature
// vector points at the circle's centre and turns as -|K|^2 T.
TEST(StybldShape, SectionOfASphereByATiltedPlane) {
  STYBLD_wall_point_s w = SpherePoint(0.4);
  for (double tilt : {0.0, 0.3, 0.9}) {
    // Plane normals from the parallel's tangent direction tilted towards the normal.
    double np[3] = {-std::sin(0.4) * std::cos(tilt) + std::cos(0.4) * std::sin(tilt),
                    std::cos(0.4) * std::cos(tilt) + std::sin(0.4) * std::sin(tilt), 0.0};
    // Rotate into the plane z: normals of planes through the point.
    const double h = dot(w.point, np);
    double out[12];
    ASSERT_EQ(STYBLD_section_derivs(&w, nullptr, np, 3, out), 0) << tilt;
    const double rho = std::sqrt(4 - h * h);
    EXPECT_NEAR(length(out + 6), 1 / rho, 1e-12) << tilt;
    double centre[3], to_centre[3];
    scale(np, h, centre);
    difference(centre, w.point, to_centre);
    EXPECT_NEAR(dot(out + 6, to_centre) / (length(out + 6) * length(to_centre)), 1.0, 1e-12);
    double want[3];
    scale(out + 3, -dot(out + 6, out + 6), want);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[9 + i], want[i], 1e-11) << tilt;
  }
  // A plane tangent to the sphere has no section.
  double tangent[3] = {std::cos(0.4), std::sin(0.4), 0};
  double out[12];
  EXPECT_EQ(STYBLD_section_derivs(&w, nullptr, tangent, 2, out), -2);
  double zero[3] = {0, 0, 0};
  EXPECT_EQ(STYBLD_section_derivs(&w, nullptr, zero, 1, out), -2);
}

TEST(StybldShape, DirectionDerivativesRefuseADegenerateDirection) {
  STYBLD_wall_point_s w = SpherePoint(0.0);
  double data[30];
  std::memcpy(data, w.point, 3 * sizeof(double));
  std::memcpy(data + 3, w.derivs, 27 * sizeof(double));
  double normal[3] = {1, 0, 0}, along[3] = {0, 0, 5}, out[12];
  ASSERT_EQ(STYBLD_surf_direction_derivs(data, along, normal, 2, out), 0);
  EXPECT_NEAR(along[2], 1.0, 1e-15);  // made unit in place
  EXPECT_NEAR(length(out + 6), 0.5, 1e-12);
  double radial[3] = {3, 0, 0};
  EXPECT_EQ(STYBLD_surf_direction_derivs(data, radial, normal, 2, out), -2);
  double none[3] = {0, 0, 0};
  EXPECT_EQ(STYBLD_surf_direction_derivs(data, none, normal, 1, out), -2);
}

// A cone about the rail x in [0, 10]: the boundary line (x, 0, 2 + m x)
// keeps the section circle's radius growing at m per unit, 10 m by the
// rail's arc-length fraction, with no second derivative.
TEST(StybldShape, RadiusDerivativesOfAConeAboutItsAxis) {
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0};
  Vorn::CurveRecord rail(kfp_c03(o, x, 10.0));
  for (double m : {0.0, 0.25, -0.1}) {
    const double frame[9] = {0, 0, 2, 1 / std::sqrt(1 + m * m), 0, m / std::sqrt(1 + m * m), 0, 0, 0};
    const double n[3] = {0, 1, 0};
    double out[2] = {9, 9};
    ASSERT_EQ(STYBLD_radius_derivs_along_curve(rail.get(), n, 0.0, 1, frame, out), 0) << m;
    EXPECT_NEAR(out[0], 10 * m, 1e-12);
    EXPECT_NEAR(out[1], 0.0, 1e-12);
  }
  // A point on the rail fixes no radius; nor does a boundary along the radius.
  const double on_rail[9] = {0, 0, 0, 1, 0, 0, 0, 0, 0}, radial[9] = {0, 0, 2, 0, 0, 1, 0, 0, 0};
  const double n[3] = {0, 1, 0};
  double out[2];
  EXPECT_EQ(STYBLD_radius_derivs_along_curve(rail.get(), n, 0.0, 1, on_rail, out), -2);
  EXPECT_EQ(STYBLD_radius_derivs_along_curve(rail.get(), n, 0.0, 1, radial, out), -2);
  Vorn::CurveRecord dot_rail(kfp_c03(o, x, 0.0));
  const double frame[9] = {0, 0, 2, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(STYBLD_radius_derivs_along_curve(dot_rail.get(), n, 0.0, 1, frame, out), -2);
}

// S(u, v) = (u, v, u^2 + 3 u v + 2 v^2) as one biquadratic patch on [0, 1]^2.
BSURF_DATA* Quadric() {
  const double k[6] = {0, 0, 0, 1, 1, 1};
  // Poles of x = u, y = v, z = u^2 + 3uv + 2v^2 in Bernstein form, v rows of u poles.
  const double bx[3] = {0, 0.5, 1};
  double poles[9 * 3];
  for (int iv = 0; iv < 3; ++iv)
    for (int iu = 0; iu < 3; ++iu) {
      double* p = poles + 3 * (iv * 3 + iu);
      p[0] = bx[iu];
      p[1] = bx[iv];
      // Bernstein coefficients of u^2: 0, 0, 1; of uv: bx[iu] bx[iv]; of v^2: 0, 0, 1.
      const double u2[3] = {0, 0, 1};
      p[2] = u2[iu] + 3 * bx[iu] * bx[iv] + 2 * u2[iv];
    }
  return curvenet_create_bsurf(3, 3, k, k, 6, 6, 0, 0, 0, poles);
}

TEST(StybldShape, SurfaceEvaluationInWallOrder) {
  BSURF_DATA* s = Quadric();
  ASSERT_NE(s, nullptr);
  const double u = 0.3, v = 0.6;
  double p[3], n[3], d1[6], d2[9], d3[12];
  STYBLD_evaluate_bsurf(s, u, v, 3, p, n, d1, d2, d3);
  EXPECT_NEAR(p[2], u * u + 3 * u * v + 2 * v * v, 1e-12);
  EXPECT_NEAR(d1[2], 2 * u + 3 * v, 1e-12);
  EXPECT_NEAR(d1[5], 3 * u + 4 * v, 1e-12);
  EXPECT_NEAR(d2[2], 2.0, 1e-12);  // Suu
  EXPECT_NEAR(d2[5], 3.0, 1e-12);  // Suv
  EXPECT_NEAR(d2[8], 4.0, 1e-12);  // Svv
  for (double x : d3) EXPECT_NEAR(x, 0.0, 1e-12);
  double want[3] = {-(2 * u + 3 * v), -(3 * u + 4 * v), 1};
  unit(want, 0, want);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(n[i], want[i], 1e-12);
  ev4350(s);
}

TEST(StybldShape, ArcLengthParametersOfAStretchedLine) {
  // x = t^2 on [0, 2]: equal arc lengths at t = 2 sqrt(j / (n - 1)).
  const double k[6] = {0, 0, 0, 2, 2, 2};
  const double poles[12] = {0, 0, 0, 1, 0, 0, 0, 1, 4, 0, 0, 1};
  Vorn::CurveRecord c(ev09p1(curvenet_create_bcurve(3, 6, 0, 0, k, poles)));
  ASSERT_TRUE(c);
  double params[5], points[15];
  ASSERT_EQ(STYBLD_arc_length_params(c.get(), 5, points, params), 0);
  for (int j = 0; j < 5; ++j) {
    EXPECT_NEAR(params[j], 2 * std::sqrt(j / 4.0), 2e-3) << j;
    EXPECT_NEAR(points[3 * j], params[j] * params[j], 1e-12);
  }
  EXPECT_EQ(params[0], 0.0);
  EXPECT_EQ(params[4], 2.0);
  EXPECT_EQ(STYBLD_arc_length_params(c.get(), 1, points, params), -2);
}

TEST(StybldShape, RefitKeepsFixedPolesAndRecoversTheCurve) {
  // A cubic with four poles; targets sampled on it.
  const double k[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  const double poles[16] = {0, 0, 0, 1, 1, 2, 0, 1, 2, -1, 1, 1, 3, 0, 0, 1};
  Vorn::BCurveData truth(curvenet_create_bcurve(4, 8, 0, 0, k, poles));
  std::vector<double> params, points;
  for (int i = 0; i <= 10; ++i) {
    params.push_back(i / 10.0);
    double p[3];
    BCEV_evaluate(truth.get(), 0, i / 10.0, p);
    points.insert(points.end(), p, p + 3);
  }
  std::vector<int> spans(params.size());
  std::vector<double> basis(4 * params.size());
  ASSERT_EQ(curvenet_eval_basis(4, k, 8, params.data(), 11, 0, spans.data(), basis.data()), 0);
  const double moved[16] = {0, 0, 0, 1, 5, 5, 5, 1, -5, 5, 5, 1, 3, 0, 0, 1};
  Vorn::BCurveData fit(curvenet_create_bcurve(4, 8, 0, 0, k, moved));
  ASSERT_EQ(STYBLD_refit_bcurve(points.data(), 11, 1, 1, basis.data(), spans.data(), fit.get()), 0);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(fit->poles[i], poles[i], 1e-9) << i;
  EXPECT_LT(STYBLD_fit_deviation(fit.get(), points.data(), 11), 1e-9);
  // Points that never reach a free pole leave its row empty.
  std::vector<double> early(basis.begin(), basis.begin() + 4);
  std::vector<int> early_span(1, 0);
  early[0] = 1, early[1] = early[2] = early[3] = 0;
  EXPECT_EQ(STYBLD_refit_bcurve(points.data(), 1, 0, 0, early.data(), early_span.data(), fit.get()), -2);
}

TEST(StybldShape, KnotRefinementAndWidestSpan) {
  const double knots[7] = {0, 0, 0, 1, 3, 3, 3};
  struct Case {
    int s, b, c;
    std::vector<double> want;
  } cases[] = {
      {2, 1, 0, {0, 0.5, 1, 2, 3}},
      {2, 0, 0, {0, 1, 3}},
      {2, 1, 8, {0, 0.25, 0.5, 0.75, 1, 1.5, 2, 2.5, 3}},  // b raised to (8 - 3) / 2 + 1 = 3
  };
  for (const Case& k : cases) {
    int count = 0;
    double* p = nullptr;
    ASSERT_EQ(STYBLD_refine_knots(knots, 7, k.s, k.b, k.c, &count, &p), 0);
    ASSERT_EQ(count, static_cast<int>(k.want.size())) << k.c;
    for (int i = 0; i < count; ++i) EXPECT_NEAR(p[i], k.want[static_cast<size_t>(i)], 1e-12);
    SM_free(p);
  }
  const double flat[4] = {1, 1, 1, 1};
  int count = 0;
  double* p = nullptr;
  EXPECT_EQ(STYBLD_refine_knots(flat, 4, 1, 1, 0, &count, &p), -2);
  EXPECT_EQ(STYBLD_refine_knots(knots, 7, 7, 1, 0, &count, &p), -2);
  EXPECT_EQ(STYBLD_largest_span(knots, 7), 3);
  const double even[5] = {0, 1, 2, 3, 3};
  EXPECT_EQ(STYBLD_largest_span(even, 5), 0);
  EXPECT_EQ(STYBLD_largest_span(flat, 4), -2);
}

TEST(StybldShape, EndConditionLawTakesItsEnds) {
  const double start[3] = {2, -1, 4}, end[3] = {5, 3, -6};
  OZ_CURVE_struct_s* law = nullptr;
  ASSERT_EQ(STYBLD_end_condition_law_crv(start, end, &law), 0);
  Vorn::CurveRecord held(law);
  double a[9], b[9];
  ASSERT_EQ(evcrve(law, 2, 0.0, a), 0);
  ASSERT_EQ(evcrve(law, 2, 1.0, b), 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(a[3 * i], start[i], 1e-12);
    EXPECT_NEAR(b[3 * i], end[i], 1e-12);
    EXPECT_EQ(a[3 * i + 1], 0.0);
    EXPECT_EQ(b[3 * i + 2], 0.0);
  }
}

// Tubes along the block's top front edge (100 mm along x at y = 0, z = 40):
// a constant radius 5 and a radius growing linearly from 5 to 10; every
// point of the tube lies at its station's radius from the edge.
TEST(StybldShape, LawTubesAlongTheBlockEdge) {
  const double o[3] = {0, 0, 40}, x[3] = {1, 0, 0};
  Vorn::CurveRecord rail(kfp_c03(o, x, 100.0));
  struct Case {
    double y0, d0, y1, d1;
  } cases[] = {{5, 0, 5, 0}, {5, 5, 10, 5}};
  for (const Case& c : cases) {
    const double s[3] = {c.y0, c.d0, 0}, e[3] = {c.y1, c.d1, 0};
    OZ_CURVE_struct_s* law = nullptr;
    ASSERT_EQ(STYBLD_end_condition_law_crv(s, e, &law), 0);
    Vorn::CurveRecord held(law);
    BSURF_DATA* tube = nullptr;
    ASSERT_EQ(STYBLD_create_tube_by_law(rail.get(), law, 0.01, &tube), 0);
    ASSERT_NE(tube, nullptr);
    double box[4];
    curvenet_bsurf_param_range(tube, box);
    double worst = 0;
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 8; ++j) {
        double p[3];
        STYBLD_evaluate_bsurf(tube, box[0] + (box[2] - box[0]) * i / 8, box[1] + (box[3] - box[1]) * j / 8, 0, p,
                              nullptr, nullptr, nullptr, nullptr);
        const double r = std::hypot(p[1], p[2] - 40);
        worst = std::max(worst, std::fabs(r - (c.y0 + (c.y1 - c.y0) * p[0] / 100)));
      }
    EXPECT_LT(worst, 0.01) << c.y1;
    ev4350(tube);
  }
  Vorn::CurveRecord point(kfp_c03(o, x, 0.0));
  const double s[3] = {5, 0, 0};
  OZ_CURVE_struct_s* law = nullptr;
  ASSERT_EQ(STYBLD_end_condition_law_crv(s, s, &law), 0);
  Vorn::CurveRecord held(law);
  BSURF_DATA* tube = nullptr;
  EXPECT_EQ(STYBLD_create_tube_by_law(point.get(), law, 0.01, &tube), -2);
  EXPECT_EQ(tube, nullptr);
}

}  // namespace
