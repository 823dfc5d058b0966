/*
 * Compares B-curve data with closed forms and checks how that data is built, copied, condensed,
 * raised in order and searched for nearest points. The data comes from quarter_circle or
 * BCEV_from_nurb, and a test either evaluates it directly with BCEV_evaluate or wraps it in a
 * curve record with EVC_create_bcurve. Evaluations fill consecutive triples, the point first and
 * then one triple per derivative. Cleanup follows ownership: bare data goes through ev0952, mostly
 * by way of DataPtr, and a record goes with one evcrvf that covers its data too.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "fixtures.h"

namespace {

// Sends the data to ev0952 at scope exit, so it is released even when a failed ASSERT returns from
// the test early.
struct DataDeleter {
  void operator()(BCURVE_DATA* d) const { ev0952(d); }
};
using DataPtr = std::unique_ptr<BCURVE_DATA, DataDeleter>;

// Takes |d1 x d2| / |d1|^3, which does not depend on how fast the parameter runs. The caller must
// have evaluated at least two derivatives into e, and the first one must not be zero.
double curvature(const double* e) {
  const double* d1 = e + 3;
  const double* d2 = e + 6;
  const double c[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2], d1[0] * d2[1] - d1[1] * d2[0]};
  return len3(c) / std::pow(len3(d1), 3);
}

TEST(RationalQuarterCircle, EveryPointOnTheCircleWithCurvatureOne) {
  DataPtr d(quarter_circle());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->polynomial, 0);
  EXPECT_EQ(d->periodic, 0);
  EXPECT_EQ(d->flag, 0);
  for (int i = 0; i <= 20; ++i) {
    const double t = i / 20.0;
    // Order 3 writes the point and three derivatives, 4 * 3 = 12 doubles.
    double e[12];
    ASSERT_EQ(BCEV_evaluate(d.get(), 3, t, e), 0);
    EXPECT_NEAR(len3(e), 1.0, 1e-15) << t;
    EXPECT_NEAR(e[0] * e[3] + e[1] * e[4], 0.0, 1e-14) << "tangent perpendicular to the radius";
    EXPECT_NEAR(curvature(e), 1.0, 1e-13) << t;
  }
  double e[9];
  BCEV_evaluate(d.get(), 2, 0.0, e);
  // The curve is not run at unit speed: the derivative has length sqrt(2), about 1.414, at the
  // start, while its mean over the range 0 to 1 is the arc length pi/2, about 1.571.
  const double p0[3] = {1, 0, 0}, d0[3] = {0, std::sqrt(2.0), 0};
  EXPECT_VEC_NEAR(e, p0, 1e-15);
  EXPECT_VEC_NEAR(e + 3, d0, 1e-15);
  BCEV_evaluate(d.get(), 0, 1.0, e);
  const double p1[3] = {0, 1, 0};
  EXPECT_VEC_NEAR(e, p1, 1e-15);
  BCEV_evaluate(d.get(), 0, 0.5, e);
  const double mid[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};  // symmetric weights: the midpoint
  EXPECT_VEC_NEAR(e, mid, 1e-15);
}

TEST(RationalQuarterCircle, LengthClosestPointAndRecord) {
  OZ_CURVE_struct_s* c = EVC_create_bcurve(quarter_circle());
  ASSERT_NE(c, nullptr);
  double lim[2];
  evcrvp(c, lim);
  EXPECT_EQ(lim[0], 0.0);
  EXPECT_EQ(lim[1], 1.0);
  EXPECT_EQ(EVC_ask_curve_type(c), EVC_TYPE_BCURVE);
  double len = 0;
  ASSERT_EQ(ev_crv_length(c, lim, &len), 0);
  EXPECT_NEAR(len, kPi / 2, 1e-12);
  // The curve lies in the plane z = 0, so the height 5 does not move the foot. The point (2, 2) is
  // on the diagonal, which meets the arc at its middle, t = 0.5.
  const double p[3] = {2, 2, 5};
  double t = -1, q[3];
  ASSERT_EQ(EVC_ask_closest_point(c, p, 1, &t, q), 0);
  EXPECT_NEAR(t, 0.5, 1e-9);
  const double want[3] = {std::sqrt(0.5), std::sqrt(0.5), 0};
  EXPECT_VEC_NEAR(q, want, 1e-12);
  // The record took the data over, so this one call ends both; an ev0952 on the data as well would
  // free it twice.
  evcrvf(c);
}

TEST(BCurveRecords, CopiesKeepThePeriodicFlagAndTheFlagWord) {
  // A law builder's record: flag word 1; the caller marks its curve periodic.
  DataPtr d(quarter_circle());
  ASSERT_NE(d, nullptr);
  // Both values differ from the zeros quarter_circle sets, so a copy that reset them instead of
  // carrying them over would fail.
  d->periodic = 1;
  d->flag = 1;
  DataPtr copy(BCEV_copy(d.get()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->periodic, 1);
  EXPECT_EQ(copy->flag, 1);
  EXPECT_EQ(copy->polynomial, 0);
  // Each DataPtr frees its own data, so a shared knot array would be freed twice.
  EXPECT_NE(copy->knots, d->knots);
}

TEST(PolynomialBCurves, CubicBezierAndTwoSpanCurveAgainstClosedForms) {
  // Bezier with poles 0, 1, 3, 4 on x and 0, 3, 3, 0 on y.
  DataPtr bez(BCEV_from_nurb(4, 4, sm_array({0, 0, 0, 0, 1, 1, 1, 1}),
                             sm_array({0, 0, 0, 1, 1, 3, 0, 1, 3, 3, 0, 1, 4, 0, 0, 1})));
  ASSERT_NE(bez, nullptr);
  EXPECT_EQ(bez->polynomial, 1);
  for (double t : {0.0, 0.3, 0.5, 1.0, 1.2}) {  // 1.2: the end span extended
    const double u = 1 - t;
    // Bernstein form with the zero poles dropped: x = 3u^2t * 1 + 3ut^2 * 3 + t^3 * 4. At t = 0.5
    // that is 0.375 + 1.125 + 0.5 = 2, and y is 2.25. At t = 1.2, u is -0.2 and the same
    // polynomials still hold.
    const double x = 3 * u * u * t + 9 * u * t * t + 4 * t * t * t;
    const double y = 9 * u * u * t + 9 * u * t * t;
    // Three times the quadratic Bezier of the pole differences, which are 1, 2, 1 in x and 3, 0,
    // -3 in y.
    const double dx = 3 * (u * u + 4 * u * t + t * t), dy = 9 * (u * u - t * t);
    const double ddx = 6 * (u - t), ddy = -18 * (u + t);
    double e[12];
    ASSERT_EQ(BCEV_evaluate(bez.get(), 3, t, e), 0);
    const double p[3] = {x, y, 0}, d1[3] = {dx, dy, 0}, d2[3] = {ddx, ddy, 0};
    EXPECT_VEC_NEAR(e, p, 1e-13) << "point";
    EXPECT_VEC_NEAR(e + 3, d1, 1e-13) << "first";
    EXPECT_VEC_NEAR(e + 6, d2, 1e-12) << "second";
    // Third derivative of this cubic is constant: 6 (P3 - 3 P2 + 3 P1 - P0).
    const double third[3] = {6 * (4 - 9 + 3 - 0), 6 * (0 - 9 + 9 - 0), 0};
    EXPECT_VEC_NEAR(e + 9, third, 1e-11) << "third";
  }
  // Degree 1 over the knots 0, 1, 3: a polyline whose spans have different
  // parameter lengths.
  DataPtr poly(BCEV_from_nurb(2, 3, sm_array({0, 0, 1, 3, 3}), sm_array({0, 0, 0, 1, 2, 0, 0, 1, 2, 4, 0, 1})));
  ASSERT_NE(poly, nullptr);
  double e[6];
  BCEV_evaluate(poly.get(), 1, 0.5, e);
  // The first span has length 1 and runs from (0, 0) to (2, 0), so the derivative is 2 / 1.
  const double a[3] = {1, 0, 0}, da[3] = {2, 0, 0};
  EXPECT_VEC_NEAR(e, a, 1e-15);
  EXPECT_VEC_NEAR(e + 3, da, 1e-15);
  BCEV_evaluate(poly.get(), 1, 2.0, e);
  // The second span has length 2 and climbs from (2, 0) to (2, 4), so the derivative is 4 / 2 = 2,
  // and t = 2 is halfway up.
  const double b[3] = {2, 2, 0}, db[3] = {0, 2, 0};
  EXPECT_VEC_NEAR(e, b, 1e-15);
  EXPECT_VEC_NEAR(e + 3, db, 1e-15);
}

TEST(BCurveData, RejectedInputLeavesArraysWithCaller) {
  // Each case carries order + n knots and 4 * n pole values, so the arrays have consistent sizes
  // and the call fails for the reason noted beside the case.
  struct Case {
    int order, n;
    std::vector<double> knots, poles;
  };
  const std::vector<Case> cases = {
      {3, 2, {0, 0, 0, 1, 1}, {0, 0, 0, 1, 1, 0, 0, 1}},              // fewer poles than the order
      {2, 2, {0, 1, 0.5, 1}, {0, 0, 0, 1, 1, 0, 0, 1}},               // decreasing knots
      {2, 2, {0, 0, 0, 0}, {0, 0, 0, 1, 1, 0, 0, 1}},                 // empty range
      {2, 2, {0, 0, 1, 1}, {0, 0, 0, 1, 1, 0, 0, 0}},                 // zero weight
      {0, 2, {0, 1}, {0, 0, 0, 1, 1, 0, 0, 1}},                        // order 0
  };
  for (const Case& c : cases) {
    auto* k = static_cast<double*>(SM_alloc(c.knots.size() * sizeof(double)));
    auto* p = static_cast<double*>(SM_alloc(c.poles.size() * sizeof(double)));
    std::memcpy(k, c.knots.data(), c.knots.size() * sizeof(double));
    std::memcpy(p, c.poles.data(), c.poles.size() * sizeof(double));
    EXPECT_EQ(BCEV_from_nurb(c.order, c.n, k, p), nullptr);
    SM_free(k);  // still ours
    SM_free(p);
  }
  double e[3];
  EXPECT_EQ(BCEV_evaluate(nullptr, 0, 0, e), 1);
  // Nothing is returned to check; the call only has to come back from a null pointer.
  ev0952(nullptr);
  EXPECT_EQ(EVC_create_bcurve(nullptr), nullptr);
}

TEST(KnotCondensation, DistinctKnotsWithMultiplicities) {
  // The knot 1e-14 below 1 counts as equal to 1, so the eight knots condense to three values with
  // multiplicities 3 + 2 + 3.
  const double knots[] = {0, 0, 0, 0.5, 0.5, 1 - 1e-14, 1, 1};
  KNOT_DATA out[8];
  int m = -1;
  ASSERT_EQ(e0922(8, knots, out, &m), 0);
  ASSERT_EQ(m, 3);
  EXPECT_EQ(out[0].multiplicity, 3);
  EXPECT_EQ(out[1].value, 0.5);
  EXPECT_EQ(out[1].multiplicity, 2);
  EXPECT_EQ(out[2].multiplicity, 3);
  const double bad[] = {0, 1, 0.5};
  EXPECT_EQ(e0922(3, bad, out, &m), 1);
  // The count is cleared on failure; it would otherwise still hold 3 from the call before.
  EXPECT_EQ(m, 0);
}

TEST(OrderRaising, SameShapeHigherOrder) {
  DataPtr d(quarter_circle());
  BCURVE_DATA* raised = nullptr;
  ASSERT_EQ(em0950(d.get(), 5, &raised), 0);
  DataPtr r(raised);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->order, 5);
  // The parameter range runs from knots[order - 1] to knots[num_poles], and raising the order must
  // leave it at 0 to 1.
  EXPECT_EQ(r->knots[r->order - 1], 0.0);
  EXPECT_EQ(r->knots[r->num_poles], 1.0);
  for (int i = 0; i <= 10; ++i) {
    double a[6], b[6];
    BCEV_evaluate(d.get(), 1, i / 10.0, a);
    BCEV_evaluate(r.get(), 1, i / 10.0, b);
    EXPECT_VEC_NEAR(b, a, 1e-13) << "point";
    EXPECT_VEC_NEAR(b + 3, a + 3, 1e-12) << "tangent";
  }
  BCURVE_DATA* same = nullptr;
  // Asking for the order the curve already has gives separate data, not the input pointer, so it
  // needs its own free.
  ASSERT_EQ(em0950(d.get(), 3, &same), 0);
  EXPECT_NE(same, d.get());
  ev0952(same);
  // A non-null start value shows that the refused call clears the output. The pointer is never
  // followed.
  BCURVE_DATA* lower = reinterpret_cast<BCURVE_DATA*>(1);
  EXPECT_EQ(em0950(d.get(), 2, &lower), 1);
  EXPECT_EQ(lower, nullptr);
}

TEST(ClosestPoints, NearestFootOfManySpansAgainstADenseSearch) {
  // A rational cubic wave of 40 spans folding back over itself, so that
  // far spans come near the points too.
  const int n = 43;
  std::vector<double> knots, poles;
  // With n = 43 the clamp gives four zeros, then 1 to 39, then four forties: 47 knots, which is n
  // plus the order 4, and 40 unit spans.
  for (int i = 0; i < n + 4; ++i) knots.push_back(std::clamp(i - 3, 0, n - 3));
  for (int i = 0; i < n; ++i) {
    const double w = 1.0 + 0.3 * (i % 3), a = 0.35 * i;
    const double q[3] = {6.0 * std::cos(a) + 0.2 * i, 6.0 * std::sin(a), 0.5 * std::sin(1.3 * i)};
    // Poles are passed with the coordinates already multiplied by the weight, (wx, wy, wz, w). The
    // weights cycle through 1, 1.3 and 1.6, which keeps the curve truly rational.
    for (double x : q) poles.push_back(x * w);
    poles.push_back(w);
  }
  auto to_sm = [](const std::vector<double>& v) {
    auto* p = static_cast<double*>(SM_alloc(v.size() * sizeof(double)));
    std::copy(v.begin(), v.end(), p);
    return p;
  };
  OZ_CURVE_struct_s* c = EVC_create_bcurve(BCEV_from_nurb(4, n, to_sm(knots), to_sm(poles)));
  ASSERT_NE(c, nullptr);
  const double points[][3] = {{0, 0, 0}, {3, 1, 2}, {-7, 0, 0}, {8, -6, 1}, {4, 4, -3}, {20, 20, 20}, {2, -5, 0.3}};
  for (const auto& p : points) {
    double t = -1, q[3];
    ASSERT_EQ(EVC_ask_closest_point(c, p, 0, &t, q), 0);
    double best = HUGE_VAL;
    for (int i = 0; i <= 40000; ++i) {
      double e[3];
      // The range 0 to 40 is walked in steps of 0.001 with both ends included.
      ASSERT_EQ(evcrve(c, 0, (n - 3) * i / 40000.0, e), 0);
      const double d[3] = {e[0] - p[0], e[1] - p[1], e[2] - p[2]};
      best = std::min(best, len3(d));
    }
    const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    // The foot may not be farther than the best grid point. It may be slightly nearer, since the
    // true foot can fall between grid points, but a much smaller distance would mean that q is not
    // on the curve.
    EXPECT_LE(len3(d), best + 1e-9) << p[0] << " " << p[1] << " " << p[2];
    EXPECT_GT(len3(d), best - 1e-3) << p[0] << " " << p[1] << " " << p[2];
  }
  evcrvf(c);
}

}  // namespace
