// The sampler core on lines, arcs and circles; chord step limits; the slot
// writer; the retry with a longer chord limit.

#include "foundry/errors.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_ccl.h"
#include "curve_samples/optcrv_formulas.h"
#include "curve_samples/optcrv_sampler.h"

using namespace sampletest;
using CurveSampler = fixtures::MillimetrePart;

namespace {

// Samples c from a to b. The limits come by value, so the sampler gets the address of a local copy
// and the caller can still compare against the values it passed. The caller owns the result, which
// is why the tests wrap it in a SampleOwner.
curvsamp_s* sample_of(OZ_CURVE_struct_s* c, double a, double b, samplmts_s limits, int order = 2) {
  curvsamp_s* s = nullptr;
  OPTCRV_ask_discrete_c2_crv_geom(c, a, b, nullptr, &limits, 0, order, 0, &s);
  return s;
}

// Every span of the sample within the limits, measured on the curve.
void expect_within_limits(OZ_CURVE_struct_s* c, curvsamp_s* s, const samplmts_s& limits) {
  // last is the index of the final slot, not a count, so slot i + 1 is still filled on the last
  // pass.
  for (int i = s->first; i < s->last; ++i) {
    const double chord = std::sqrt((s->points[i + 1].x - s->points[i].x) * (s->points[i + 1].x - s->points[i].x) +
                                   (s->points[i + 1].y - s->points[i].y) * (s->points[i + 1].y - s->points[i].y) +
                                   (s->points[i + 1].z - s->points[i].z) * (s->points[i + 1].z - s->points[i].z));
    EXPECT_LE(chord, limits.chord_limit * (1 + 1e-9)) << "span " << i;
    double t, p[3];
    EXPECT_LE(OPTCRV_ask_max_chord_dev_of_span(c, 9, s->parms[i], s->parms[i + 1], &t, p),
              limits.deviation_limit * 1.001)
        << "span " << i;
    EXPECT_LT(s->parms[i], s->parms[i + 1]);
  }
}

}  // namespace

TEST_F(CurveSampler, StraightSegmentBalancesItsLastTwoSpans) {
  CurveOwner line(bcurve_knots(2, {{0, 0, 0}, {10, 0, 0}}, {0, 0, 10, 10}));
  SampleOwner s(sample_of(line.get(), 0, 10, {178, 1, 4}));
  ASSERT_EQ(s->last, 3);
  // Plain steps of 4 would give 0, 4, 8, 10 with a short last span of 2. Instead the 6 left after
  // the first step is halved into 3 and 3.
  const double want[4] = {0, 4, 7, 10};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(s->parms[i], want[i], 1e-9) << i;
  EXPECT_EQ(s->sampling_status, 0);
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(s->breaks[i], 2);
}

TEST_F(CurveSampler, ArcsAndCirclesStayWithinTheLimits) {
  struct Case {
    double radius, a0, a1;
    samplmts_s limits;
  } cases[] = {{10, 0, kPi / 2, {10, 0.01, 5}}, {10, 0, 2 * kPi, {5, 0.05, 50}}, {100, 0.3, 0.5, {2, 0.001, 100}}};
  for (const Case& c : cases) {
    CurveOwner arc(arc_curve(c.radius, c.a0, c.a1));
    SampleOwner s(sample_of(arc.get(), c.a0, c.a1, c.limits));
    EXPECT_EQ(s->sampling_status, 0);
    EXPECT_NEAR(s->parms[s->last], c.a1, 1e-9);
    expect_within_limits(arc.get(), s.s, c.limits);
    // Slots are as far apart as the limits allow: no more than twice the
    // spans a regular division within the deviation needs.
    const double span = 2 * std::acos(1 - c.limits.deviation_limit / c.radius);
    // A chord over angle a on radius r deviates by r(1 - cos(a / 2)), and span is that solved for
    // a. Radius 10 with deviation 0.01 gives about 0.0894, so a quarter circle needs 18 spans and
    // may use up to 38.
    EXPECT_LE(s->last, 2 * std::ceil((c.a1 - c.a0) / span) + 2);
  }
  // A full circle ends on its first point.
  CurveOwner circle(arc_curve(3, 0, 2 * kPi));
  SampleOwner s(sample_of(circle.get(), 0, 2 * kPi, {5, 0.01, 50}));
  // The comparison is exact on purpose: evaluating the sine at 2 pi in doubles leaves a small
  // residue, so a closing point within a tolerance would not be enough here.
  EXPECT_EQ(s->points[s->last].x, s->points[0].x);
  EXPECT_EQ(s->points[s->last].y, s->points[0].y);
}

TEST_F(CurveSampler, AVanishingTangentStopsTheSampleEarly) {
  // Both poles coincide, so the derivative is zero along the whole curve and gives no direction to
  // step in.
  CurveOwner point(bcurve(2, {{1, 2, 3}, {1, 2, 3}}));
  SampleOwner s(sample_of(point.get(), 0, 1, {10, 0.01, 5}));
  EXPECT_EQ(s->sampling_status, 2);
  EXPECT_LE(s->last, 1);
}

TEST_F(CurveSampler, SlotLimitFailsTheAttemptAndTheRetryStretchesTheChord) {
  CurveOwner line(bcurve_knots(2, {{0, 0, 0}, {10000, 0, 0}}, {0, 0, 1, 1}));
  // The mark is taken before sampling so that just the messages logged from here on are searched.
  const int mark = ERROR_ask_log_count();
  SampleOwner s(sample_of(line.get(), 0, 1, {178, 1, 2}));
  EXPECT_TRUE(logged_since(mark, "Too many sampled points. Try higher Modeling Tolerance."));
  // A chord of 2 needs 5000 spans on this line; five times that needs 1000, which is the sample
  // that comes back.
  EXPECT_LE(s->last, 1001);
  EXPECT_GE(s->last, 1000);
  // The same limit five times over fails all three attempts.
  CurveOwner longer(bcurve_knots(2, {{0, 0, 0}, {2e6, 0, 0}}, {0, 0, 1, 1}));
  // Even a chord of 50, 25 times the limit, would take 40000 spans on this line.
  curvsamp_s* none = nullptr;
  samplmts_s tight{178, 1, 2};
  EXPECT_THROW(OPTCRV_ask_discrete_c2_crv_geom(longer.get(), 0, 1, nullptr, &tight, 0, 0, 0, &none),
               Vorn::Error::Exception);
  OPTCRV_curvsamp_free(none, 0);
}

TEST_F(CurveSampler, ChordStepLimitIsCappedAtHalfALongStraightSpan) {
  CurveOwner line(bcurve_knots(2, {{0, 0, 0}, {10, 0, 0}}, {0, 0, 10, 10}));
  struct Case {
    double t1, limit0, limit1, chord_limit;
  } cases[] = {{10, 4, 1, 4}, {10, 8, 1, 5}, {1.5, 8, 1, 8}};
  for (const Case& c : cases) {
    // The chord limit starts at -1, so a call that left it unset would fail the comparison below.
    samplmts_s limits{178, 0.01, -1};
    const double span[2] = {0, c.t1}, chord_limits[2] = {c.limit0, c.limit1};
    // Half of the span of 10 is 5: a limit of 4 stays under it, while 8 is cut to 5. The span of
    // 1.5 keeps its 8, as half of it, 0.75, is below the second limit of 1.
    OPTCRV_set_chord_step_limit(line.get(), span, chord_limits, &limits);
    EXPECT_DOUBLE_EQ(limits.chord_limit, c.chord_limit) << c.t1 << " " << c.limit0;
  }
  CurveOwner arc(arc_curve(10, 0, kPi));
  samplmts_s limits{178, 0.01, -1};
  const double span[2] = {0, kPi}, chord_limits[2] = {8, 1};
  OPTCRV_set_chord_step_limit(arc.get(), span, chord_limits, &limits);
  EXPECT_EQ(limits.chord_limit, 8);  // the chord is not on the curve
}

TEST_F(CurveSampler, StoredPointDataFillsASlotOrAppendsAndRefusesMissingArrays) {
  SampleSpec spec;
  spec.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  spec.codes = {0, -3, 0};
  spec.deriv_order = 1;
  spec.side_vectors = 2;
  SampleOwner s(make_sample(spec));
  evalcurv_s e{};
  e.t = 9;
  e.point[0] = 1.1;
  e.d1[1] = 1;
  // Two side vectors in a row: the first three numbers go to side_info_1 and the last three to
  // side_info_2.
  const double extra[6] = {0, 0, 1, 1, 0, 0};
  OPTCRV_curvsamp_store_pt_data(&e, -2, -3, nullptr, 0, extra, s.s);  // onto slot 1, its unset code becomes 2
  EXPECT_EQ(s->parms[1], 9);
  EXPECT_EQ(s->breaks[1], 2);
  EXPECT_EQ(s->side_info_1[1].z, 1);
  EXPECT_EQ(s->side_info_2[1].x, 1);
  // Slot -1 appends, so four calls take last from 2 to 6, and seven slots must then fit in the
  // capacity.
  for (int i = 0; i < 4; ++i) OPTCRV_curvsamp_store_pt_data(&e, -1, 2, nullptr, 0, nullptr, s.s);
  EXPECT_EQ(s->last, 6);
  EXPECT_GE(s->capacity, 7);
  EXPECT_THROW(OPTCRV_curvsamp_store_pt_data(&e, 9, 2, nullptr, 0, nullptr, s.s), Vorn::Error::Exception);
  SampleOwner plain(make_sample({{0, 0, 0}, {1, 0, 0}}));
  EXPECT_THROW(OPTCRV_curvsamp_store_pt_data(&e, 1, 2, nullptr, 0, extra, plain.s), Vorn::Error::Exception);
  // This sample has no side vector arrays, so the call raises; x is still 1 and not the 1.1 of e,
  // which shows the refusal comes before the point is written.
  EXPECT_EQ(plain->points[1].x, 1.0);
}
