// Edits, joins, periodic forms and fitted curves of B-curve data.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "fixtures.h"
#include "foundry/memory.h"
#include "numerics/scale.h"
#include "reckon/bcurve_ops.h"
#include "reckon/law_fit.h"
#include "vxengine/vx.h"

namespace {

struct OpsDataDeleter {
  void operator()(BCURVE_DATA* d) const { ev0952(d); }
};
using OpsData = std::unique_ptr<BCURVE_DATA, OpsDataDeleter>;
struct OpsRecordDeleter {
  void operator()(OZ_CURVE_struct_s* c) const { evcrvf(c); }
};
using OpsRecord = std::unique_ptr<OZ_CURVE_struct_s, OpsRecordDeleter>;

// Cubic with two interior knots, non-rational, through a wavy polygon.
BCURVE_DATA* wavy_cubic() {
  return BCEV_from_nurb(4, 6, sm_array({0, 0, 0, 0, 1, 2, 3, 3, 3, 3}),
                        sm_array({0, 0, 0, 1, 1, 2, 0, 1, 2, -1, 1, 1, 3, 2, 0, 1, 4, 0, 1, 1, 5, 1, 0, 1}));
}

// Polyline through points in z = 0, knots 0, 1, 2, ...
BCURVE_DATA* polyline(const std::vector<std::array<double, 2>>& pts) {
  const int n = static_cast<int>(pts.size());
  auto* k = static_cast<double*>(SM_alloc(sizeof(double) * (n + 2)));
  auto* p = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
  k[0] = 0;
  for (int i = 0; i < n; ++i) {
    k[i + 1] = i;
    p[4 * i] = pts[i][0];
    p[4 * i + 1] = pts[i][1];
    p[4 * i + 2] = 0;
    p[4 * i + 3] = 1;
  }
  k[n + 1] = n - 1;
  return BCEV_from_nurb(2, n, k, p);
}

void point_at(const BCURVE_DATA* d, double t, double* p) {
  double e[12];
  ASSERT_EQ(BCEV_evaluate(d, 0, t, e), 0);
  for (int i = 0; i < 3; ++i) p[i] = e[i];
}

// The two curves trace the same points, t on the first mapped to map(t).
template <class Map>
void expect_same_shape(const BCURVE_DATA* a, const BCURVE_DATA* b, double t0, double t1, Map map, double tol) {
  for (int i = 0; i <= 40; ++i) {
    const double t = t0 + (t1 - t0) * i / 40;
    double p[3], q[3];
    point_at(a, t, p);
    point_at(b, map(t), q);
    EXPECT_VEC_NEAR(q, p, tol) << "same shape";
  }
}

TEST(BcurveEdits, PiecesKnotsReversalAndCompatibilityKeepTheShape) {
  OpsData c(wavy_cubic());
  ASSERT_TRUE(c);
  const auto same = [](double t) { return t; };

  OpsData piece(em0941(c.get(), 0.4, 2.3));
  ASSERT_TRUE(piece);
  EXPECT_EQ(piece->knots[0], 0.4);
  EXPECT_EQ(piece->knots[piece->num_poles + 3], 2.3);
  expect_same_shape(c.get(), piece.get(), 0.4, 2.3, same, 1e-12);
  EXPECT_EQ(em0941(c.get(), 2.0, 2.0), nullptr);
  EXPECT_EQ(em0941(c.get(), -1.0, 2.0), nullptr);

  OpsData refined(BCEV_copy(c.get()));
  ASSERT_EQ(bc_add_m_knot(refined.get(), 1.5, 2), 0);
  EXPECT_EQ(refined->num_poles, 8);
  expect_same_shape(c.get(), refined.get(), 0, 3, same, 1e-12);
  EXPECT_EQ(bc_add_m_knot(refined.get(), 4.0, 1), 1);

  OpsData reversed(BCEV_copy(c.get()));
  bc_rev_dir(reversed.get());
  expect_same_shape(c.get(), reversed.get(), 0, 3, [](double t) { return 3 - t; }, 1e-12);

  // A quadratic on [0, 1] raised to order 4 and made compatible with the
  // cubic: both keep their shapes (the quadratic mapped onto [0, 3]).
  OpsData quad(BCEV_from_nurb(3, 3, sm_array({0, 0, 0, 1, 1, 1}), sm_array({0, 0, 0, 1, 1, 2, 0, 1, 2, 0, 0, 1})));
  BCURVE_DATA* raised = nullptr;
  ASSERT_EQ(em0950(quad.get(), 4, &raised), 0);
  OpsData q4(raised), c2(BCEV_copy(c.get()));
  BCURVE_DATA* both[2] = {c2.get(), q4.get()};
  ASSERT_EQ(em4322(both, 2), 0);
  EXPECT_EQ(c2->num_poles, q4->num_poles);
  for (int i = 0; i < c2->num_poles + 4; ++i) EXPECT_NEAR(c2->knots[i], q4->knots[i], 1e-12);
  expect_same_shape(c.get(), c2.get(), 0, 3, same, 1e-12);
  expect_same_shape(quad.get(), q4.get(), 0, 1, [](double t) { return 3 * t; }, 1e-12);
  BCURVE_DATA* mixed[2] = {c2.get(), quad.get()};
  EXPECT_EQ(em4322(mixed, 2), 1);  // orders differ
}

TEST(BcurveQueries, BoxBreaksAndTangentContinuity) {
  // Parabola arch y = 2t(1 - t) over [0, 1]: the box reaches y = 0.5 inside.
  OpsData arch(BCEV_from_nurb(3, 3, sm_array({0, 0, 0, 1, 1, 1}), sm_array({0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1})));
  double box[6];
  const double range[2] = {0, 1};
  ASSERT_EQ(bc_xyz_box(arch.get(), range, box), 0);
  EXPECT_NEAR(box[1], 0.0, 1e-15);
  EXPECT_NEAR(box[4], 0.5, 1e-12);
  EXPECT_NEAR(box[3], 2.0, 1e-15);
  // z is constant: its box is the poles' value, with no search.
  EXPECT_EQ(box[2], 0.0);
  EXPECT_EQ(box[5], 0.0);
  const double part[2] = {0, 0.25};
  ASSERT_EQ(bc_xyz_box(arch.get(), part, box), 0);
  EXPECT_NEAR(box[4], 0.375, 1e-12);

  // Polyline with a sharp corner at t = 1 and an almost straight one at t = 2.
  OpsData line(polyline({{0, 0}, {1, 0}, {1, 1}, {1.001, 2}}));
  std::vector<double> breaks(line->num_poles + 2);
  ASSERT_EQ(find_c0_breaks(line.get(), breaks.data()), 4);
  EXPECT_EQ(breaks[0], 0.0);
  EXPECT_EQ(breaks[1], 1.0);
  EXPECT_EQ(breaks[3], 3.0);
  const double closeness = 1 - std::cos(1.0 * kPi / 180);  // one degree
  EXPECT_FALSE(bc_is_g1_at(line.get(), 1.0, closeness));
  EXPECT_TRUE(bc_is_g1_at(line.get(), 2.0, closeness));
  EXPECT_TRUE(bc_is_g1_at(line.get(), 0.5, closeness));  // inside a span
  EXPECT_EQ(find_c0_breaks(nullptr, breaks.data()), 0);
}

TEST(BcurveRepairs, SmallKinksTurnTangentLargeOnesStay) {
  OpsData line(polyline({{0, 0}, {1, 0}, {1, 1}, {1.001, 2}}));
  const double closeness = 1 - std::cos(1.0 * kPi / 180);
  // A polyline's legs are its spans: only the small kink turns, onto the
  // mean direction, keeping its vertex and the leg lengths.
  OpsData cubic;
  {
    BCURVE_DATA* r = nullptr;
    ASSERT_EQ(em0950(line.get(), 3, &r), 0);
    cubic.reset(r);
  }
  ASSERT_FALSE(bc_is_g1_at(cubic.get(), 2.0, 1e-12));
  EXPECT_EQ(bc_mk_g1_with_tol(cubic.get(), closeness), 1);
  EXPECT_TRUE(bc_is_g1_at(cubic.get(), 2.0, 1e-12));
  EXPECT_FALSE(bc_is_g1_at(cubic.get(), 1.0, closeness));
  double p[3];
  point_at(cubic.get(), 2.0, p);
  const double vertex[3] = {1, 1, 0};
  EXPECT_VEC_NEAR(p, vertex, 1e-12);
}

TEST(BcurvePeriodic, ClosedSmoothCurveBecomesPeriodicOpenOneDoesNot) {
  // Closed cubic through a rounded square, clamped, smooth at its seam.
  OpsData closed(BCEV_from_nurb(
      4, 7, sm_array({0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4}),
      sm_array({0, -1, 0, 1, 1, -1, 0, 1, 1, 1, 0, 1, 0, 1.5, 0, 1, -1, 1, 0, 1, -1, -1, 0, 1, 0, -1, 0, 1})));
  int status = -1;
  OpsData per(BSRF_mk_bc_period(closed.get(), 1, 0.05, &status));
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(per);
  EXPECT_EQ(per->periodic, 1);
  EXPECT_EQ(per->knots[per->order - 1], 0.0);
  EXPECT_EQ(per->knots[per->num_poles], 4.0);
  double a[3], b[3];
  point_at(per.get(), 0.0, a);
  point_at(per.get(), 4.0, b);
  EXPECT_VEC_NEAR(a, b, 1e-12) << "the seam closes";
  // A record of it is periodic.
  OpsRecord rec(ev09p1(BCEV_copy(per.get())));
  EXPECT_EQ(rec->flag, 1);

  OpsData open(wavy_cubic());
  EXPECT_EQ(BSRF_mk_bc_period(open.get(), 1, 0.05, &status), nullptr);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(BSRF_mk_bc_period(closed.get(), 1, 1e-9, &status), nullptr);
  EXPECT_EQ(status, 2);  // the seam's kink of curvature cannot be met so closely

  // Within tolerances: the ends' distance, their tangents, the fit's distance.
  const double four[4] = {0.05, 0.05, 0.05, 0.05}, tight[4] = {0.05, 0.05, 1e-9, 0.05};
  OpsData uw(BCEV_make_bcurve_periodic_uw(closed.get(), 2, four, 0.5, &status));
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(uw);
  EXPECT_EQ(uw->periodic, 1);
  EXPECT_EQ(BCEV_make_bcurve_periodic_uw(closed.get(), 2, tight, 0.5, &status), nullptr);
  EXPECT_EQ(status, 2) << "the smallest distance holds the fit";
  EXPECT_EQ(BCEV_make_bcurve_periodic_uw(open.get(), 2, four, 0.5, &status), nullptr);
  EXPECT_EQ(status, 1);
  // A corner where the ends meet is no periodic curve.
  OpsData cornered(polyline({{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
  EXPECT_EQ(BCEV_make_bcurve_periodic_uw(cornered.get(), 2, four, 0.5, &status), nullptr);
  EXPECT_EQ(status, 1);
}

TEST(BcurveJoins, JointsBreaksAndConic) {
  OpsData a(polyline({{0, 0}, {1, 0}})), b(polyline({{1, 0}, {1, 2}})), c(polyline({{1, 2}, {3, 2}}));
  BCURVE_DATA* pieces[3] = {a.get(), b.get(), c.get()};
  const double joints[3] = {0.25, 0.5, 1.0};
  int status = -1;
  OpsData joined(bc_jnt_2(3, pieces, 1e-7, joints, &status));
  ASSERT_EQ(status, 0);
  double p[3];
  point_at(joined.get(), 0.25, p);
  const double corner1[3] = {1, 0, 0}, corner2[3] = {1, 2, 0};
  EXPECT_VEC_NEAR(p, corner1, 1e-12);
  point_at(joined.get(), 0.5, p);
  EXPECT_VEC_NEAR(p, corner2, 1e-12);
  const double bad[3] = {0.5, 0.4, 1.0};
  EXPECT_EQ(bc_jnt_2(3, pieces, 1e-7, bad, &status), nullptr);
  EXPECT_EQ(status, 1);
  // Joined by the lengths of their polygons: 1, 2 and 2 of 5.
  OpsData by_length(BSRF_join_bcs(3, pieces, 1e-7, 0.5, &status));
  ASSERT_EQ(status, 0);
  point_at(by_length.get(), 0.2, p);
  EXPECT_VEC_NEAR(p, corner1, 1e-12);
  point_at(by_length.get(), 0.6, p);
  EXPECT_VEC_NEAR(p, corner2, 1e-12);
  BCURVE_DATA* apart[2] = {a.get(), c.get()};
  EXPECT_EQ(BSRF_join_bcs(2, apart, 1e-7, 0.5, &status), nullptr);
  EXPECT_EQ(status, 1);

  OpsRecord rec(ev09p1(joined.release()));
  int n = 0;
  double* breaks = nullptr;
  OZ_CURVE_struct_s** cut = nullptr;
  ASSERT_EQ(ev_bk_cv_at_c0(rec.get(), &n, &breaks, &cut), 0);
  ASSERT_EQ(n, 4);
  EXPECT_NEAR(breaks[1], 0.25, 1e-12);
  EXPECT_NEAR(breaks[2], 0.5, 1e-12);
  for (int i = 0; i < n - 1; ++i) evcrvf(cut[i]);
  SM_free(cut);
  SM_free(breaks);

  // Parabola through the middle point: apex 2 (Pm - M) beyond the chord.
  const double p0[3] = {0, 0, 0}, apex[3] = {1, 4, 0}, p2[3] = {2, 0, 0};
  OpsData parabola(conic_bcurv(p0, apex, p2, 1, 4, 1, 0.5, 0.5, 1e-4, &status));
  ASSERT_EQ(status, 0);
  EXPECT_EQ(parabola->polynomial, 1);
  point_at(parabola.get(), 0.5, p);
  const double middle[3] = {1, 2, 0};
  EXPECT_VEC_NEAR(p, middle, 1e-12);
  EXPECT_EQ(conic_bcurv(p0, apex, p0, 1, 4, 1, 0.5, 0.5, 1e-4, &status), nullptr);
}

TEST(CurveSamples, FeetArcLengthPointsAndRecordTransforms) {
  OpsRecord circle(EVC_create_bcurve(quarter_circle()));
  // The foot of (2, 2, 0) on the quarter circle is its middle.
  double t = 0, foot[3];
  int found = 0;
  ASSERT_EQ(em0157(circle.get(), std::array<double, 3>{2, 2, 0}.data(), 0.1, &t, foot, &found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_NEAR(t, 0.5, 1e-10);
  // Beyond the start the search stops at the end, which is the foot.
  ASSERT_EQ(em0157(circle.get(), std::array<double, 3>{2, -1, 0}.data(), 0.5, &t, foot, &found), 0);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(t, 0.0);

  const int counts[2] = {5, 1};
  const double range[2] = {0, 1};
  double params[5], pts[15];
  ASSERT_EQ(ev_pts_on_arclen(circle.get(), counts, range, params, pts), 0);
  for (int i = 0; i < 4; ++i) {
    const double* a = pts + 3 * i;
    const double* b = pts + 3 * i + 3;
    EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1]), 2 * std::sin(kPi / 16), 1e-9) << "equal chords";
  }
  EXPECT_EQ(params[0], 0.0);
  EXPECT_EQ(params[4], 1.0);

  // Rows of the map are where the axes go: x to y, y to -x.
  const double m[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1}, shift[3] = {10, 0, 0};
  OpsRecord moved(evcrvx(circle.get(), m, shift));
  ASSERT_TRUE(moved);
  double e[12];
  ASSERT_EQ(evcrve(moved.get(), 0, 0.0, e), 0);
  const double start[3] = {10, 1, 0};
  EXPECT_VEC_NEAR(e, start, 1e-14);
  const double singular[9] = {1, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(evcrvx(circle.get(), singular, shift), nullptr);
  OpsRecord copy(ev_copy_curve(circle.get()));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->data, circle->data);
  int error = -1;
  OpsData back(em0960(copy.get(), -1, &error));
  EXPECT_EQ(error, 0);
  point_at(back.get(), 0.0, e);
  const double end[3] = {0, 1, 0};
  EXPECT_VEC_NEAR(e, end, 1e-14);
}

// Law services answering from the data pointers handed to them.
struct FakeLaws {
  static int equation(void* const* e, double t, double* v) {
    *v = std::sin(t) * *static_cast<double*>(e[0]);
    return 0;
  }
  static int reg(void* law) { return static_cast<int>(*static_cast<double*>(law)); }
  static int value(int id, double s, double* v) {
    *v = id == 1 ? s : id == 2 ? (s < 0.5 ? 0 : s - 0.5) : 2;
    return 0;
  }
  static int breaks(int id, int max, double* s) {
    if (id != 2 || max < 1) return 0;
    s[0] = 0.5;
    return 1;
  }
  static void release(int) { ++released; }
  static inline int released = 0;
};

TEST(FittedCurves, AlongASpineFromAProfileAndOfLaws) {
  // A law-like graph y = x^2 over x in [1, 3] with a parameter that does
  // not run with x; refitted along the line y = 0 from x = 0 to x = 4.
  OpsData graph(BCEV_from_nurb(3, 3, sm_array({0, 0, 0, 1, 1, 1}), sm_array({1, 1, 0, 1, 2, 3, 0, 1, 3, 9, 0, 1})));
  OpsRecord g(ev09p1(BCEV_copy(graph.get())));
  const double o[3] = {0, 0, 0}, dir[3] = {1, 0, 0};
  OpsRecord spine(kfp_c03(o, dir, 4.0));
  const double tol[2] = {1e-9, 0};
  BCURVE_DATA* fitted = nullptr;
  OZ_CURVE_struct_s* curves[1] = {g.get()};
  ASSERT_EQ(crvfit_spine(curves, 1, spine.get(), 1, tol, &fitted), 0);
  OpsData f(fitted);
  EXPECT_NEAR(f->knots[0], 0.25, 1e-12);
  EXPECT_NEAR(f->knots[f->num_poles + f->order - 1], 0.75, 1e-12);
  for (double s = 0.25; s <= 0.75; s += 0.05) {
    double p[3];
    point_at(f.get(), s, p);
    EXPECT_NEAR(p[0], 4 * s, 1e-9);
    EXPECT_NEAR(p[1], 16 * s * s, 1e-8);
  }

  double amplitude = 2;
  void* exps[4] = {&amplitude, nullptr, nullptr, nullptr};
  const double range[2] = {0, kPi};
  int status = 0;
  EXPECT_EQ(bc_by_equation(-1, exps, range, tol, &status), nullptr);  // no services yet
  EXPECT_EQ(status, -1);
  const EVC_law_services_s services{FakeLaws::equation, FakeLaws::reg, FakeLaws::value, FakeLaws::breaks, FakeLaws::release};
  EVC_set_law_services(&services);
  OpsData wave(bc_by_equation(-1, exps, range, tol, &status));
  ASSERT_EQ(status, 0);
  double p[3];
  point_at(wave.get(), kPi / 2, p);
  EXPECT_NEAR(p[0], kPi / 2, 1e-9);
  EXPECT_NEAR(p[1], 2.0, 1e-9);

  double ids[3] = {1, 2, 3};
  void* laws[3] = {&ids[0], &ids[1], &ids[2]};
  const double base[3] = {10, 0, 0}, axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  status = 90;
  OpsData space(bc_by_law_equ(base, axes, 3, laws, 1e-9, &status));
  EVC_set_law_services(nullptr);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(FakeLaws::released, 3);
  for (double s : {0.0, 0.3, 0.5, 0.8, 1.0}) {
    point_at(space.get(), s, p);
    const double y = s < 0.5 ? 0 : s - 0.5;
    const double want[3] = {10 - y, s, 2};
    EXPECT_VEC_NEAR(p, want, 1e-9);
  }
}

struct KernelSplines : ::testing::Test {
  void SetUp() override { ASSERT_EQ(pxsfac_set_part_units(0), 0); }
};

TEST_F(KernelSplines, PeriodicKernelCurveRoundTripsThroughWrappedData) {
  // Periodic cubic through six points of a circle of radius 50 mm.
  VX_VECTOR_s pts[6];
  for (int i = 0; i < 6; ++i) pts[i] = VX_VECTOR_s{0.05 * std::cos(i * kPi / 3), 0.05 * std::sin(i * kPi / 3), 0};
  VX_BCURVE_create_spline_o_s opt = VX_BCURVE_create_spline_o_m;
  opt.is_periodic = true;
  int kernel = 0, fault = -1;
  ASSERT_EQ(VX_BCURVE_create_spline(6, pts, nullptr, &opt, &kernel, &fault), 0);
  EXPECT_EQ(fault, VX_BCURVE_fault_no_fault_c);
  OpsData d(kfp_c09_px(kernel));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->periodic, 1);
  VX_INTERVAL_s iv{};
  ASSERT_EQ(VX_CURVE_ask_interval(kernel, &iv), 0);
  for (int i = 0; i <= 20; ++i) {
    const double t = iv.low + (iv.high - iv.low) * i / 20;
    VX_VECTOR_s k;
    ASSERT_EQ(VX_CURVE_eval(kernel, t, 0, &k), 0);
    double p[3];
    point_at(d.get(), t, p);
    const double want[3] = {k.x * 1000, k.y * 1000, k.z * 1000};
    EXPECT_VEC_NEAR(p, want, 1e-9);
  }
  int back = 0;
  ASSERT_EQ(kfp_bcurve_to_kernel(d.get(), &back), 0);
  VX_PARAM_sf_s param{};
  ASSERT_EQ(VX_CURVE_ask_param(back, &param), 0);
  EXPECT_NE(param.periodic, VX_PARAM_periodic_no_c);
  VX_VECTOR_s k0, k1;
  ASSERT_EQ(VX_CURVE_eval(back, iv.low + 0.3, 0, &k0), 0);
  ASSERT_EQ(VX_CURVE_eval(kernel, iv.low + 0.3, 0, &k1), 0);
  EXPECT_NEAR(k0.x, k1.x, 1e-12);
  EXPECT_NEAR(k0.y, k1.y, 1e-12);
  int both[2] = {kernel, back};
  EXPECT_EQ(VX_ENTITY_delete(2, both), 0);
  EXPECT_EQ(kfp_c09_px(0), nullptr);
}

// End conditions in closed form: unit tangent, curvature vector and speed at
// each end of a parabola arch and of a quarter circle; a curve that stops at
// its start has none.
TEST(BcurveEndConditions, TangentCurvatureAndSpeedAtBothEnds) {
  const double r = std::sqrt(0.5);
  struct Case {
    const char* name;
    BCURVE_DATA* curve;
    double expected[14];
  };
  // C(t) = (2t, 2t - 2t^2): C' = (2, 2 - 4t), C'' = (0, -4).
  // The unit circle from (1, 0) to (0, 1): curvature 1 towards the centre;
  // the rational quadratic of middle weight w has speed 2 w at its ends.
  const Case cases[] = {
      {"arch", BCEV_from_nurb(3, 3, sm_array({0, 0, 0, 1, 1, 1}), sm_array({0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1})),
       {r, r, 0, 0.25, -0.25, 0, 2 * std::sqrt(2.0), r, -r, 0, -0.25, -0.25, 0, 2 * std::sqrt(2.0)}},
      {"quarter circle", quarter_circle(), {0, 1, 0, -1, 0, 0, 2 * r, -1, 0, 0, 0, -1, 0, 2 * r}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpsData curve(c.curve);
    double got[14];
    ASSERT_EQ(BSRF_cal_bc_end_cnd(curve.get(), got), 0);
    for (int k = 0; k < 14; ++k) EXPECT_NEAR(got[k], c.expected[k], 1e-12) << k;
  }
  // Two equal first poles: no speed at the start.
  OpsData stalled(BCEV_from_nurb(3, 3, sm_array({0, 0, 0, 1, 1, 1}), sm_array({0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 0, 1})));
  double none[14];
  std::fill(none, none + 14, 7.0);
  EXPECT_EQ(BSRF_cal_bc_end_cnd(stalled.get(), none), -2);
  for (const double v : none) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(BSRF_cal_bc_end_cnd(nullptr, none), -2);
}

}  // namespace
