// The Runge-Kutta-Fehlberg step on curve trajectories: exact linear fields,
// the single retry, the factor bounds, backward stages, curve ends and the
// transport invariants.

#include <cmath>
#include <vector>

#include "fixtures/curve_sample_fixtures.h"
#include "ode_tracing/optcrv_ode_solver.h"
#include "curve_samples/optcrv_sample.h"

using namespace sampletest;

namespace {

// A curve trajectory on a curve record with a sample of n slots over [t0, t1].
struct CurveProblem {
  OPTCRV_ode_defining_data_s r{};
  OPTCRV_init_data_s init{};
  OPTCRV_direction_info_s dir{};
  OZ_CURVE_struct_s* curve = nullptr;
  curvsamp_s* s = nullptr;
  double y[3] = {0, 0, 0}, k0[3] = {0, 0, 0}, t = 0.0;
  evalcurv_s c{};
  OPTCRV_ode_domain_point_s p{};

  CurveProblem(OZ_CURVE_struct_s* record, int n, double t0, double t1, int type = 0) : curve(record) {
    OPTCRV_init_ode_defining_data(&r);
    r.trajectory_type = type;
    r.domain = OPTCRV_DOMAIN_CURVE;
    r.curve = curve;
    r.t_start = t0;
    r.t_end = t1;
    r.abs_tol = 1e-5;
    r.rel_tol = 1e-8;
    OPTCRV_curvsamp_init(1, 0, &s);
    OPTCRV_curvsamp_allo(n, 1, 0, 0, s);
    s->first = 0;
    s->last = n - 1;
    for (int i = 0; i < n; ++i) {
      double e[6];
      s->parms[i] = t0 + (t1 - t0) * i / (n - 1);
      evcrve(curve, 1, s->parms[i], e);
      s->points[i] = {e[0], e[1], e[2]};
      s->d1[i] = {e[3], e[4], e[5]};
      s->breaks[i] = 2;
    }
    r.discrete_curve = s;
    OPTCRV_init_init_data(&init);
    init.h_max = 10.0;
    dir.orientation = 1;
  }
  ~CurveProblem() {
    OPTCRV_curvsamp_free(s, 0);
    evcrvf(curve);
  }
  void start(double at, std::initializer_list<double> v, int orientation = 1) {
    t = at;
    dir.orientation = orientation;
    int i = 0;
    for (double x : v) y[i++] = x;
    int inside = 0, end = 0, status = 0;
    OPTCRV_odeva(&r, r.trajectory_type, &init, nullptr, t, 3, y, &dir, k0, nullptr, &c, &p, &inside, &end, &status);
    ASSERT_EQ(status, 0);
  }
  int step(double* h, int* end = nullptr) {
    int inside = 0, end_flag = 0, status = 0;
    OPTCRV__ode_step(&r, &init, &dir, nullptr, nullptr, 3, y, &t, h, k0, nullptr, &c, &p, &inside, &end_flag,
                     &status);
    if (end) *end = end_flag;
    return status;
  }
};

OZ_CURVE_struct_s* unit_circle() {
  const double centre[3] = {0, 0, 0}, x[3] = {1, 0, 0}, yaxis[3] = {0, 1, 0};
  return EVC_create_arc(centre, x, yaxis, 1.0, 0.0, 2.0 * kPi);
}

}  // namespace

TEST(OdeStep, ALinearFieldIsExactAndTheNextStepIsTheBound) {
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
  CurveProblem q(EVC_create_line(a, b), 3, 0.0, 1.0);
  q.start(0.0, {0.3, 0.4, 0.0});
  double h = 0.1;
  ASSERT_EQ(q.step(&h), 0);
  EXPECT_DOUBLE_EQ(q.t, 0.1);
  EXPECT_DOUBLE_EQ(h, 0.5);  // a span of the sample: every factor is 4
  // The vector is carried into the normal plane of the line and made unit.
  EXPECT_NEAR(q.y[0], 0.0, 1e-15);
  EXPECT_NEAR(q.y[1], 1.0, 1e-15);
  EXPECT_NEAR(q.c.point[0], 1.0, 1e-12);
}

TEST(OdeStep, BackwardStagesRunBelowTheParameter) {
  const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
  CurveProblem q(EVC_create_line(a, b), 3, 0.0, 1.0);
  q.start(0.5, {0, 1, 0}, -1);
  double h = 0.1;
  ASSERT_EQ(q.step(&h), 0);
  EXPECT_DOUBLE_EQ(q.t, 0.4);
  EXPECT_NEAR(q.c.point[0], 4.0, 1e-12);
  EXPECT_LT(q.c.d1[0], 0.0);  // the tangent follows the trace

  // From 0.05 the last stage (t - h) passes the start: the step ends there
  // with the state unchanged; forward the same step stays inside.
  q.start(0.05, {0, 1, 0}, -1);
  h = 0.1;
  int end = 0;
  ASSERT_EQ(q.step(&h, &end), 0);
  EXPECT_EQ(end, 1);
  EXPECT_DOUBLE_EQ(q.t, 0.0);
  q.start(0.05, {0, 1, 0}, 1);
  h = 0.1;
  ASSERT_EQ(q.step(&h, &end), 0);
  EXPECT_EQ(end, 0);
  EXPECT_DOUBLE_EQ(q.t, 0.15);
  // Forward past the end.
  q.start(0.95, {0, 1, 0}, 1);
  h = 0.1;
  ASSERT_EQ(q.step(&h, &end), 0);
  EXPECT_EQ(end, 2);
  EXPECT_DOUBLE_EQ(q.t, 1.0);
}

TEST(OdeStep, ARejectedStepRetriesOnceWithTheClampedFactor) {
  CurveProblem q(unit_circle(), 33, 0.0, 2.0 * kPi);
  q.r.t_end = 1e6;  // no end within the stages
  q.start(0.0, {1, 0, 0});
  // The error of a step of 100 radians wants a factor far below 0.1: the
  // retry takes 0.1 h and is accepted as it is.
  double h = 100.0;
  ASSERT_EQ(q.step(&h), 0);
  EXPECT_DOUBLE_EQ(q.t, 10.0);
  EXPECT_LE(h, 10.0);
  // A moderate step is retried once with a factor between the bounds.
  q.start(0.0, {1, 0, 0});
  h = 1.0;
  ASSERT_EQ(q.step(&h), 0);
  EXPECT_GT(q.t, 0.1);
  EXPECT_LT(q.t, 1.0);
}

TEST(OdeStep, TransportAlongACircleKeepsItsInvariants) {
  struct Case {
    const char* name;
    double v[3];
    bool radial;
  } cases[] = {{"binormal", {0, 0, 1}, false}, {"radial", {1, 0, 0}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurveProblem q(unit_circle(), 33, 0.0, 2.0 * kPi);
    q.start(0.0, {c.v[0], c.v[1], c.v[2]});
    int steps = 0;
    double h = 0.05;
    while (q.t < 6.0 && steps < 500) {
      double try_h = std::min(h, 0.2);
      ASSERT_EQ(q.step(&try_h), 0);
      h = try_h;
      ++steps;
    }
    const double expect[3] = {c.radial ? std::cos(q.t) : 0.0, c.radial ? std::sin(q.t) : 0.0, c.radial ? 0.0 : 1.0};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(q.y[i], expect[i], 1e-6) << i;
    double frame[6];
    const Vector3 v{q.y[0], q.y[1], q.y[2]};
    OPTCRV__ask_curve_trajectory_frame(0, &v, &q.c, frame);
    EXPECT_NEAR(frame[0] * q.c.d1[0] + frame[1] * q.c.d1[1] + frame[2] * q.c.d1[2], 0.0, 1e-9);
  }
}

TEST(OdeStep, UnitProjectionOfAVectorAlongTheTangent) {
  const double a[3] = {0, 0, 0}, b[3] = {0, 0, 5};
  CurveProblem q(EVC_create_line(a, b), 3, 0.0, 1.0, 2);
  q.start(0.2, {0, 0, 3});
  const double l = std::sqrt(q.y[0] * q.y[0] + q.y[1] * q.y[1] + q.y[2] * q.y[2]);
  EXPECT_NEAR(l, 1.0, 1e-12);
  EXPECT_NEAR(q.y[2], 0.0, 1e-12);
}

// The right-hand side reads its point and derivatives of an arc exactly as
// the curve evaluator gives them, whether the arc's axes are stored radius
// long (as made) or not.
TEST(OdeStep, ArcPointAndDerivativesAreTheEvaluators) {
  for (const bool radius_axes : {true, false}) {
    SCOPED_TRACE(radius_axes ? "radius-long axes" : "unit axes");
    const double centre[3] = {1.5, -2, 0.25}, x[3] = {0.6, 0.8, 0}, yaxis[3] = {-0.48, 0.36, 0.8};
    OZ_CURVE_struct_s* arc = EVC_create_arc(centre, x, yaxis, 2.5, 0.3, 4.0);
    auto* a = static_cast<EVC_arc_s*>(arc->data);
    if (!radius_axes)
      for (int i = 0; i < 3; ++i) a->x_axis[i] /= a->radius, a->y_axis[i] /= a->radius;
    CurveProblem q(arc, 9, 0.3, 4.0);
    for (const double t : {0.3, 1.1, 2.7, 3.999}) {
      q.start(t, {0, 0, 1});
      double e[9];
      ASSERT_EQ(evcrve(arc, 2, t, e), 0);
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(q.c.point[i], e[i]) << t << " " << i;
        EXPECT_EQ(q.c.d1[i], e[3 + i]) << t << " " << i;
        EXPECT_EQ(q.c.d2[i], e[6 + i]) << t << " " << i;
      }
      const double dd = e[3] * e[3] + e[4] * e[4] + e[5] * e[5];
      EXPECT_NEAR(dd, 2.5 * 2.5, 1e-9);
    }
  }
}
