// The curve-network fitter's numerical layer: end poles against the curve
// derivatives they must give, end geometry copied from a curve sharing the
// end, least-squares fits and interpolation reproducing a cubic, the
// structure checks, knot helpers, third-order surface derivatives against
// differences, and the wall evaluation on a block with every kernel call
// failing in turn.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datum_fixtures.h"
#include "foundry/errors.h"
#include "kernel_fixtures.h"
#include "numerics/vec3.h"
#include "reckon/bcurve.h"
#include "reckon/bsurface_ops.h"
#include "surfaces/styled/network/styled_surf.h"
#include "teardown_check.h"
#include "vxengine/vx_testing.h"

namespace {

using Vorn::BCurveData;
using Vorn::ModlSurface::Styled::StyledNet;

// A clamped cubic on [0, 1] with one interior knot at 0.4: five poles.
const std::vector<double> kKnots = {0, 0, 0, 0, 0.4, 1, 1, 1, 1};
const double kPoles[5][3] = {{0, 0, 0}, {10, 5, 2}, {25, -3, 4}, {40, 6, -1}, {50, 0, 3}};

BCURVE_DATA* Cubic(const double poles[][3] = kPoles) {
  std::vector<double> h;
  for (int i = 0; i < 5; ++i) h.insert(h.end(), {poles[i][0], poles[i][1], poles[i][2], 1.0});
  return curvenet_create_bcurve(4, 9, 0, 0, kKnots.data(), h.data());
}

std::vector<double> Derivs(const BCURVE_DATA* c, int order, double t) {
  std::vector<double> out(3 * (order + 1));
  EXPECT_EQ(BCEV_evaluate(c, order, t, out.data()), 0);
  return out;
}

void ExpectPoint(const double* a, const double* b, double tol) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << "coordinate " << i;
}

class StyledSurfKernels : public ::testing::Test {
 protected:
  void TearDown() override { check.expect_back(); }
  fixtures::TearDownCheck check;
  StyledNet net{nullptr, nullptr, 0, 0, 4, 4, 0, 0.01, 0.01};
};

// Poles from derivatives at either end, for degrees 3 and 5: the curve they
// make has exactly those derivatives there.
TEST_F(StyledSurfKernels, EndPolesGiveTheirDerivatives) {
  const double d[4][3] = {{1, 2, 3}, {30, -4, 5}, {-60, 80, 10}, {200, -50, 400}};
  for (int degree : {3, 5}) {
    for (bool at_start : {true, false}) {
      for (int count = 1; count <= 4; ++count) {
        SCOPED_TRACE(testing::Message() << "degree " << degree << " start " << at_start << " count " << count);
        const int n = degree + 3, order = degree + 1;
        std::vector<double> knots;
        for (int i = 0; i < order; ++i) knots.push_back(0.0);
        knots.insert(knots.end(), {0.3, 0.55});
        for (int i = 0; i < order; ++i) knots.push_back(2.0);
        ASSERT_EQ(static_cast<int>(knots.size()), n + order);
        double poles[12];
        ASSERT_EQ(curvenet_end_poles_from_derivs(&d[0][0], count, degree, n, knots.data(), at_start, poles), 0);
        std::vector<double> h(4 * n);
        for (int i = 0; i < n; ++i) h[4 * i] = i, h[4 * i + 1] = i * i, h[4 * i + 2] = 1, h[4 * i + 3] = 1;
        for (int i = 0; i < count; ++i) {
          const int slot = at_start ? i : n - 1 - i;
          for (int c = 0; c < 3; ++c) h[4 * slot + c] = poles[3 * i + c];
        }
        BCurveData curve(curvenet_create_bcurve(order, n + order, 0, 0, knots.data(), h.data()));
        ASSERT_NE(curve.get(), nullptr);
        const std::vector<double> got = Derivs(curve.get(), count - 1, at_start ? 0.0 : 2.0);
        for (int i = 0; i < count; ++i) ExpectPoint(&got[3 * i], d[i], 1e-8 * (1 + std::fabs(d[i][0])));
      }
    }
  }
  double poles[12];
  const std::vector<double> knots = {0, 0, 1, 1};
  EXPECT_EQ(curvenet_end_poles_from_derivs(&d[0][0], 3, 1, 2, knots.data(), true, poles), -2)
      << "more derivatives than the degree carries";
}

// Point, unit tangent, curvature vector and third geometric derivative.
std::vector<double> Geometry(const BCURVE_DATA* curve, double t) {
  const std::vector<double> c = Derivs(curve, 3, t);
  double s[3];
  EXPECT_EQ(curvenet_arc_length_factors(&c[3], &c[6], &c[9], 3, s), 0);
  std::vector<double> g(12);
  for (int i = 0; i < 3; ++i) {
    g[i] = c[i];
    g[3 + i] = c[3 + i] * s[0];
    g[6 + i] = c[6 + i] * s[0] * s[0] + c[3 + i] * s[1];
    g[9 + i] = c[9 + i] * s[0] * s[0] * s[0] + 3 * c[6 + i] * s[0] * s[1] + c[3 + i] * s[2];
  }
  return g;
}

// The end geometry of a second curve through the same end point with the
// same tangent, set at either end to orders 1 to 3: the curve meets each
// target up to that order; order 0 changes nothing.
TEST_F(StyledSurfKernels, EndGeometryOfASecondCurve) {
  const double other[5][3] = {{0, 0, 0}, {20, 10, 4}, {18, 9, -7}, {33, 1, 8}, {30, 3, 1}};
  const double at_end[5][3] = {{0, 0, 0}, {12, -5, 2}, {18, 9, -7}, {45, 3, 1}, {50, 0, 3}};
  for (bool at_start : {true, false}) {
    BCurveData target_curve(Cubic(at_start ? other : at_end));
    const double t = at_start ? 0.0 : 1.0;
    const std::vector<double> target = Geometry(target_curve.get(), t);
    for (int order = 0; order <= 3; ++order) {
      SCOPED_TRACE(testing::Message() << (at_start ? "start" : "end") << " order " << order);
      BCurveData curve(Cubic());
      const std::vector<double> before(curve->poles, curve->poles + 20);
      ASSERT_EQ(curvenet_set_bcurve_end_geometry(curve.get(), target.data(), order, at_start), 0);
      const std::vector<double> got = Geometry(curve.get(), t);
      ExpectPoint(&got[0], &before[at_start ? 0 : 16], 0.0);
      if (order == 0) {
        EXPECT_EQ(std::vector<double>(curve->poles, curve->poles + 20), before);
      }
      for (int k = 1; k <= order; ++k) ExpectPoint(&got[3 * k], &target[3 * k], 1e-9);
    }
  }
  // A zero first derivative at the end has no arc length.
  const double stuck[5][3] = {{0, 0, 0}, {0, 0, 0}, {25, -3, 4}, {40, 6, -1}, {50, 0, 3}};
  BCurveData curve(Cubic(stuck));
  const double target[12] = {0, 0, 0, 1, 0, 0, 0, 0.1, 0, 0, 0, 0};
  EXPECT_EQ(curvenet_set_bcurve_end_geometry(curve.get(), target, 2, true), -2);
}

// Samples of the cubic: the fit reproduces its poles, holds its fixed poles
// and passes exactly through a point constraint; as many constraints as
// free poles fail.
TEST_F(StyledSurfKernels, LeastSquaresFitsReproduceTheCubic) {
  BCurveData cubic(Cubic());
  std::vector<double> samples, params;
  for (int i = 0; i <= 20; ++i) {
    const double t = i / 20.0;
    const std::vector<double> p = Derivs(cubic.get(), 0, t);
    samples.insert(samples.end(), p.begin(), p.end());
    params.push_back(t);
  }
  const double start[3] = {kPoles[0][0], kPoles[0][1], kPoles[0][2]};
  const double end[6] = {kPoles[4][0], kPoles[4][1], kPoles[4][2], kPoles[3][0], kPoles[3][1], kPoles[3][2]};
  BCurveData fit(net.FitBsplineCurve(samples.data(), params.data(), 21, start, end, 1, 2, nullptr, nullptr, 0, 4,
                                     kKnots.data(), 9));
  ASSERT_NE(fit.get(), nullptr);
  for (int i = 0; i < 5; ++i) ExpectPoint(fit->poles + 4 * i, kPoles[i], 1e-9);

  // Disturbed samples: the constraint point is met exactly all the same.
  for (size_t i = 1; i < samples.size(); i += 3) samples[i] += (i % 2 ? 0.5 : -0.5);
  const double constr[3] = {30, 2, 1}, at = 0.5;
  BCurveData constrained(net.FitBsplineCurve(samples.data(), params.data(), 21, start, end, 1, 1, constr, &at, 1, 4,
                                             kKnots.data(), 9));
  ASSERT_NE(constrained.get(), nullptr);
  ExpectPoint(Derivs(constrained.get(), 0, at).data(), constr, 1e-9);
  ExpectPoint(constrained->poles + 16, kPoles[4], 0.0);
  ASSERT_EQ(net.RefitBsplineCurve(constrained.get(), samples.data(), params.data(), 21, constr, &at, 1, 2, 1), 0);
  ExpectPoint(Derivs(constrained.get(), 0, at).data(), constr, 1e-9);

  const double three[9] = {30, 2, 1, 20, 0, 0, 40, 0, 0};
  const double three_at[3] = {0.5, 0.3, 0.8};
  EXPECT_EQ(net.FitBsplineCurve(samples.data(), params.data(), 21, start, end, 1, 1, three, three_at, 3, 4,
                                kKnots.data(), 9),
            nullptr)
      << "three constraints on three free poles";
  // No sample reaches the span of the last free pole: its row is empty.
  const double early[3] = {0.0, 0.05, 0.1};
  EXPECT_EQ(net.FitBsplineCurve(samples.data(), early, 3, start, end, 1, 1, nullptr, nullptr, 0, 4, kKnots.data(), 9),
            nullptr);
}

// With the cubic's own end geometry the end-constrained fit gives the cubic.
TEST_F(StyledSurfKernels, EndConstrainedFitMeetsTheEndGeometry) {
  BCurveData cubic(Cubic());
  std::vector<double> samples, params;
  for (int i = 0; i <= 20; ++i) {
    const std::vector<double> p = Derivs(cubic.get(), 0, i / 20.0);
    samples.insert(samples.end(), p.begin(), p.end());
    params.push_back(i / 20.0);
  }
  double geometry[2][12];
  for (int e = 0; e < 2; ++e) {
    const std::vector<double> c = Derivs(cubic.get(), 2, e == 0 ? 0.0 : 1.0);
    double s[3];
    ASSERT_EQ(curvenet_arc_length_factors(&c[3], &c[6], nullptr, 2, s), 0);
    for (int i = 0; i < 3; ++i) {
      geometry[e][i] = c[i];
      geometry[e][3 + i] = c[3 + i] * s[0];
      geometry[e][6 + i] = c[6 + i] * s[0] * s[0] + c[3 + i] * s[1];
      geometry[e][9 + i] = 0.0;
    }
  }
  BCurveData fit(net.FitCurveWithEndConstr(samples.data(), params.data(), 21, geometry[0], geometry[1], 2, 2, nullptr,
                                           nullptr, 0, 4, kKnots.data(), 9));
  ASSERT_NE(fit.get(), nullptr);
  for (int i = 0; i < 5; ++i) ExpectPoint(fit->poles + 4 * i, kPoles[i], 1e-8);
}

// Interpolation with end derivative rows reproduces the cubic; too many
// derivatives or the wrong point count give null.
TEST_F(StyledSurfKernels, InterpolationWithEndDerivatives) {
  BCurveData cubic(Cubic());
  const std::vector<double> d0 = Derivs(cubic.get(), 1, 0.0), d1 = Derivs(cubic.get(), 1, 1.0);
  // Five poles, two at each end from derivatives: one interior point.
  const double params[3] = {0.0, 0.5, 1.0};
  std::vector<double> points;
  for (double t : params) {
    const std::vector<double> p = Derivs(cubic.get(), 0, t);
    points.insert(points.end(), {p[0], p[1], p[2], 1.0});
  }
  BCurveData curve(net.InterpolateCurve(points.data(), params, 3, d0.data(), d1.data(), 2, 2, kKnots.data(), 9, 4));
  ASSERT_NE(curve.get(), nullptr);
  for (int i = 0; i < 5; ++i) ExpectPoint(curve->poles + 4 * i, kPoles[i], 1e-9);
  EXPECT_EQ(net.InterpolateCurve(points.data(), params, 3, d0.data(), d1.data(), 5, 2, kKnots.data(), 9, 4), nullptr);
  EXPECT_EQ(net.InterpolateCurve(points.data(), params, 2, d0.data(), d1.data(), 2, 2, kKnots.data(), 9, 4), nullptr);
}

TEST_F(StyledSurfKernels, StructureChecksAndKnotHelpers) {
  const double zero_column[2][2] = {{1, 0}, {3, 0}}, zero_row[2][2] = {{1, 2}, {0, 0}}, full[2][2] = {{0, 2}, {3, 0}};
  const double* rows_a[2] = {zero_column[0], zero_column[1]};
  const double* rows_b[2] = {zero_row[0], zero_row[1]};
  const double* rows_c[2] = {full[0], full[1]};
  EXPECT_FALSE(curvenet_matrix_nonsingular(rows_a, 2));
  EXPECT_TRUE(curvenet_rows_nonzero(rows_a, 2, 2));
  EXPECT_FALSE(curvenet_matrix_nonsingular(rows_b, 2));
  EXPECT_FALSE(curvenet_rows_nonzero(rows_b, 2, 2));
  EXPECT_TRUE(curvenet_matrix_nonsingular(rows_c, 2));

  const struct {
    std::vector<double> knots;
    int degree, widest;
  } spans[] = {
      {{0, 0, 0, 0, 0.4, 1, 1, 1, 1}, 3, 1},
      {{0, 0, 0.5, 1, 1}, 1, 0},  // equal widths: the first
      {{0, 0, 0, 0, 1, 1, 1, 1}, 3, 0},
      {{0, 0, 0, 1, 1, 1}, 3, -2},  // the valid spans have no width
  };
  for (const auto& row : spans)
    EXPECT_EQ(curvenet_find_widest_span(row.knots.data(), static_cast<int>(row.knots.size()), row.degree), row.widest);

  double knots[10];
  const double params[4] = {0.0, 0.2, 0.6, 1.0};
  ASSERT_EQ(net.MakeKnotsGivenNumber(params, 4, 4, 1, knots), 0);
  const double expected[9] = {0, 0, 0, 0, 0.2, 1, 1, 1, 1};
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(knots[i], expected[i]);
  ASSERT_EQ(net.MakeKnotsGivenNumber(params, 4, 4, 2, knots), 0);
  EXPECT_NEAR(knots[4], 0.2 * (1 / 3.0) + 0.0 * (2 / 3.0) + 0.2 * (0.0), 1e-15);
  EXPECT_EQ(net.MakeKnotsGivenNumber(params, 0, 4, 1, knots), -2) << "no parameters";
  EXPECT_EQ(net.MakeKnotsGivenNumber(params, 1, 4, 1, knots), -2) << "more knots than parameters";

  BCurveData curve(Cubic());
  const double near_knot = 0.4 + 1e-11;
  ASSERT_EQ(curvenet_insert_bcurve_knots(curve.get(), &near_knot, 1), 0);
  EXPECT_EQ(curve->num_poles, 5);
  const std::vector<double> before = Derivs(curve.get(), 0, 0.7);
  const double both[2] = {0.7, 0.7 + 5e-11};
  ASSERT_EQ(curvenet_insert_bcurve_knots(curve.get(), both, 2), 0);
  EXPECT_EQ(curve->num_poles, 6) << "the second value lies at the knot the first made";
  ExpectPoint(Derivs(curve.get(), 0, 0.7).data(), before.data(), 1e-12);
  const double outside = 1.5;
  EXPECT_EQ(curvenet_insert_bcurve_knots(curve.get(), &outside, 1), -2);
}

// A bicubic-by-quadratic surface, rational or not: order-3 derivatives equal
// differences of the second-order ones, knots inserted in either direction
// keep the shape, and the copy and the range agree.
TEST_F(StyledSurfKernels, SurfaceDerivativesKnotsAndCopy) {
  const double ku[8] = {0, 0, 0, 0, 1, 1, 1, 1}, kv[6] = {0, 0, 0, 2, 2, 2};
  for (int rational : {0, 1}) {
    SCOPED_TRACE(rational ? "rational" : "polynomial");
    std::vector<double> poles;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 4; ++i) {
        const double w = rational ? 1.0 + 0.3 * ((i + j) % 2) : 1.0;
        const double p[3] = {10.0 * i, 8.0 * j, 3.0 * std::sin(i + 2.0 * j)};
        poles.insert(poles.end(), {p[0] * (rational ? w : 1), p[1] * (rational ? w : 1), p[2] * (rational ? w : 1)});
        if (rational) poles.push_back(w);
      }
    BSURF_DATA* s = curvenet_create_bsurf(4, 3, ku, kv, 8, 6, 0, 0, rational, poles.data());
    ASSERT_NE(s, nullptr);
    double range[4];
    curvenet_bsurf_param_range(s, range);
    EXPECT_EQ(std::vector<double>(range, range + 4), (std::vector<double>{0, 0, 1, 2}));
    double corner[3];
    ASSERT_EQ(curvenet_eval_bsurf(s, 1, 0, 0, corner), 0);
    ExpectPoint(corner, std::vector<double>{30, 0, 3 * std::sin(3.0)}.data(), 1e-12);

    const double u = 0.37, v = 1.21, h = 1e-4;
    double d[30], up[30], um[30], vp[30], vm[30];
    ASSERT_EQ(curvenet_eval_bsurf(s, u, v, 3, d), 0);
    ASSERT_EQ(curvenet_eval_bsurf(s, u + h, v, 2, up), 0);
    ASSERT_EQ(curvenet_eval_bsurf(s, u - h, v, 2, um), 0);
    ASSERT_EQ(curvenet_eval_bsurf(s, u, v + h, 2, vp), 0);
    ASSERT_EQ(curvenet_eval_bsurf(s, u, v - h, 2, vm), 0);
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(d[12 + c], (up[6 + c] - um[6 + c]) / (2 * h), 1e-5) << "Suv";
      EXPECT_NEAR(d[18 + c], (up[9 + c] - um[9 + c]) / (2 * h), 1e-4) << "Suuu";
      EXPECT_NEAR(d[21 + c], (vp[9 + c] - vm[9 + c]) / (2 * h), 1e-4) << "Suuv";
      EXPECT_NEAR(d[24 + c], (up[15 + c] - um[15 + c]) / (2 * h), 1e-4) << "Suvv";
      EXPECT_NEAR(d[27 + c], (vp[15 + c] - vm[15 + c]) / (2 * h), 1e-4) << "Svvv";
    }

    BSURF_DATA* copy = curvenet_copy_bsurf(s);
    ASSERT_NE(copy, nullptr);
    const double uk[3] = {0.25, 0.5, 0.5 + 1e-11}, vk[2] = {0.7, 1.0};
    ASSERT_EQ(curvenet_insert_bsurf_knots(s, true, uk, 3), 0);
    ASSERT_EQ(curvenet_insert_bsurf_knots(s, false, vk, 2), 0);
    EXPECT_EQ(s->num_poles_u, 6);
    EXPECT_EQ(s->num_poles_v, 5);
    ASSERT_EQ(curvenet_insert_bsurf_knots(s, false, vk, 2), 0);
    EXPECT_EQ(s->num_poles_v, 5) << "values at knots are skipped";
    for (double a : {0.1, 0.5, 0.9})
      for (double b : {0.2, 1.0, 1.8}) {
        double p[3], q[3];
        ASSERT_EQ(curvenet_eval_bsurf(s, a, b, 0, p), 0);
        ASSERT_EQ(curvenet_eval_bsurf(copy, a, b, 0, q), 0);
        ExpectPoint(p, q, 1e-10);
      }
    ev4350(copy);
    ev4350(s);
  }
}

// A bilinear patch and a bicubic one with another u range and an interior
// knot: raised and given common knots, each keeps its shape.
TEST_F(StyledSurfKernels, SurfacesMadeCompatible) {
  const double k2[4] = {0, 0, 1, 1}, ku[9] = {0, 0, 0, 0, 1, 2, 2, 2, 2}, kv[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  const double flat[12] = {0, 0, 0, 10, 0, 1, 0, 10, 2, 10, 10, 3};
  std::vector<double> bumpy;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 5; ++i) bumpy.insert(bumpy.end(), {5.0 * i, 4.0 * j, (i * j) % 3 * 1.0});
  BSURF_DATA* set[2] = {curvenet_create_bsurf(2, 2, k2, k2, 4, 4, 0, 0, 0, flat),
                        curvenet_create_bsurf(4, 4, ku, kv, 9, 8, 0, 0, 0, bumpy.data())};
  ASSERT_NE(set[0], nullptr);
  ASSERT_NE(set[1], nullptr);
  BSURF_DATA* before[2] = {curvenet_copy_bsurf(set[0]), curvenet_copy_bsurf(set[1])};
  ASSERT_EQ(curvenet_make_bsurfs_compatible(set, 2, 3, 5), 0);
  for (BSURF_DATA* s : set) {
    EXPECT_EQ(s->order_u, 4);
    EXPECT_EQ(s->order_v, 5);
  }
  ASSERT_EQ(set[0]->num_poles_u, set[1]->num_poles_u);
  ASSERT_EQ(set[0]->num_poles_v, set[1]->num_poles_v);
  for (int i = 0; i < set[0]->num_poles_u + 4; ++i) EXPECT_NEAR(set[0]->knots_u[i], set[1]->knots_u[i], 1e-12);
  for (int i = 0; i < set[0]->num_poles_v + 5; ++i) EXPECT_NEAR(set[0]->knots_v[i], set[1]->knots_v[i], 1e-12);
  // The second surface's u range went onto the first's [0, 1].
  for (double a : {0.1, 0.45, 0.8})
    for (double b : {0.2, 0.6}) {
      double p[3], q[3];
      for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(curvenet_eval_bsurf(set[i], a, b, 0, p), 0);
        ASSERT_EQ(curvenet_eval_bsurf(before[i], i == 0 ? a : 2 * a, b, 0, q), 0);
        ExpectPoint(p, q, 1e-10);
      }
    }
  for (BSURF_DATA* s : {set[0], set[1], before[0], before[1]}) ev4350(s);
}

class StyledSurfWall : public fixtures::MillimetrePart {};

// The block's top face is the nearest wall to a point above it: its point,
// the upward normal and plane derivatives; each kernel call failing in turn
// raises a kernel error and leaves no list behind.
TEST_F(StyledSurfWall, NearestWallOfTheBlock) {
  const fixtures::KernelBody block = fixtures::make_block(100, 60, 40);
  const double point[3] = {30, 20, 45};
  double record[30], normal[3], derivs[27];
  bool failed = true;
  curvenet_eval_wall(point, block.body, 2, record, normal, derivs, &failed);
  EXPECT_FALSE(failed);
  ExpectPoint(record, std::vector<double>{30, 20, 40}.data(), 1e-9);
  ExpectPoint(normal, std::vector<double>{0, 0, 1}.data(), 1e-12);
  for (int i = 9; i < 18; ++i) EXPECT_NEAR(record[i], 0.0, 1e-12) << "second derivatives of a plane";
  EXPECT_NEAR(std::fabs(Vorn::Math::dot(record + 3, normal)), 0.0, 1e-12);
  EXPECT_EQ(derivs[0], record[3]);

  const long before = VXT_call_count();
  curvenet_eval_wall(point, block.body, 2, record, normal, nullptr, &failed);
  const long calls = VXT_call_count() - before;
  ASSERT_GT(calls, 0);
  const fixtures::Holdings start = fixtures::holdings();
  for (long k = 1; k <= calls; ++k) {
    SCOPED_TRACE(testing::Message() << "kernel call " << k);
    VXT_fail_call(static_cast<int>(k), 999);
    int code = 0;
    try {
      curvenet_eval_wall(point, block.body, 2, record, normal, nullptr, &failed);
    } catch (const Vorn::Error::Exception& e) {  // the raised kernel failure is the answer checked
      code = e.askCode();
      e.endHandling();
    }
    VXT_fail_call(0, 0);
    EXPECT_EQ(code, 820999);
    EXPECT_EQ(fixtures::holdings().lists, start.lists);
    EXPECT_EQ(fixtures::holdings().pool_blocks, start.pool_blocks);
  }
}

}  // namespace
