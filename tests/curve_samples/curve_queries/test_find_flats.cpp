// Straight stretches of samples and their marking.

#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_flats.h"
#include "reckon/entity.h"

using namespace sampletest;
using FlatStretches = fixtures::MillimetrePart;

namespace {

const double kCriteria[3] = {0.001, 0.05, 0.0012};

// A sample of the curve at the given parameters, with tangents.
curvsamp_s* sample_at(OZ_CURVE_struct_s* c, const std::vector<double>& ts) {
  SampleSpec spec;
  for (double t : ts) {
    double e[6];
    // One derivative is asked for, so e holds the point followed by the unscaled first derivative.
    evcrve(c, 1, t, e);
    spec.points.push_back({e[0], e[1], e[2]});
    spec.d1.push_back({e[3], e[4], e[5]});
    spec.parms.push_back(t);
  }
  return make_sample(spec);
}

// n spans give n + 1 values including both ends. n must be positive, as it is the divisor.
std::vector<double> even(double a, double b, int n) {
  std::vector<double> ts;
  for (int i = 0; i <= n; ++i) ts.push_back(a + (b - a) * i / n);
  return ts;
}

// Two straight legs of 10 meeting at (10, 0, 0) with the turn (degrees).
OZ_CURVE_struct_s* legs(double turn) {
  const double a = turn * kPi / 180;
  return joined({line_curve({0, 0, 0}, {10, 0, 0}), line_curve({10, 0, 0}, {10 + 10 * std::cos(a), 10 * std::sin(a), 0})});
}

struct Flats {
  int count = -1;
  OPTCRV_flat_s f[8];
};

// The result has room for eight stretches, so max_count must not exceed 8. With mark set, the
// sample s itself is rewritten.
Flats find(OZ_CURVE_struct_s* c, curvsamp_s* s, int mark, int max_count = 8) {
  Flats r;
  OPTCRV_curvsamp_find_flats(c, s, kCriteria, -1, -1, 0, mark, max_count, &r.count, r.f);
  return r;
}

}  // namespace

TEST_F(FlatStretches, FlatsOfTwoLegsAndTheirJoint) {
  // The code expected at the joint after marking: a turn of 90 degrees stays a corner (0), one of
  // 10 degrees becomes smooth (2), and without the curve to ask the code is 1.
  struct Case {
    double turn;
    bool with_curve;
    int joint_code;
  } cases[] = {{90, true, 0}, {10, true, 2}, {90, false, 1}};
  for (const Case& c : cases) {
    CurveOwner curve(legs(c.turn));
    SampleOwner s(sample_at(curve.get(), even(0, 2, 20)));
    s->breaks[10] = 0;
    OZ_CURVE_struct_s* given = c.with_curve ? curve.get() : nullptr;
    const Flats found = find(given, s.s, 0);
    ASSERT_EQ(found.count, 2) << c.turn;
    EXPECT_EQ(found.f[0].start, 0);
    EXPECT_EQ(found.f[0].end, 10);
    EXPECT_EQ(found.f[1].start, 10);
    EXPECT_EQ(found.f[1].end, 20);
    // The entry after the last stretch is closed off with a start of -1.
    EXPECT_EQ(found.f[2].start, -1);
    EXPECT_EQ(s->last, 20);  // not marked

    // Marking shortens the sample, so it has to come after the search that only looks.
    const Flats marked = find(given, s.s, 1);
    ASSERT_EQ(marked.count, 2);
    // Each leg is reduced to start, middle and end. The joint is shared, so five slots remain
    // instead of 21, and the middle of the first leg is (5, 0, 0).
    ASSERT_EQ(s->last, 4) << c.turn;
    EXPECT_EQ(codes_of(s.s), (std::vector<int>{0, 2, c.joint_code, 2, 0})) << c.turn << " " << c.with_curve;
    EXPECT_VEC_NEAR(s->points[1], (Point3{5, 0, 0}), 1e-9);
    const double x[3] = {1, 0, 0};
    EXPECT_VEC_NEAR(&s->d1[0].x, x, 1e-9);
    EXPECT_VEC_NEAR(&s->d1[1].x, x, 1e-9);
    // The indices now refer to the shortened sample, where the second leg starts at slot 2 rather
    // than 10.
    EXPECT_EQ(marked.f[1].start, 2);
    EXPECT_EQ(marked.f[1].end, 4);
    EXPECT_DOUBLE_EQ(marked.f[1].parms[1], 2.0);
  }
}

TEST_F(FlatStretches, StretchesMeetWhereTheCurveTurns) {
  // The joint's code says nothing: the curve's turn lets the second
  // stretch start there; judged by the slots alone it starts one later.
  CurveOwner curve(legs(90));
  SampleOwner s(sample_at(curve.get(), even(0, 2, 20)));
  const Flats by_curve = find(curve.get(), s.s, 0);
  ASSERT_EQ(by_curve.count, 2);
  EXPECT_EQ(by_curve.f[1].start, 10);
  const Flats by_slots = find(nullptr, s.s, 0);
  ASSERT_EQ(by_slots.count, 2);
  EXPECT_EQ(by_slots.f[1].start, 11);
}

TEST_F(FlatStretches, MarkingInsertsOrDropsSlotsOfAStretch) {
  // The straight lead-in of a line into an arc, one span or four.
  CurveOwner bend(line_then_arc(10, 2));
  double lim[2];
  EVC_ask_curve_limits(bend.get(), lim);
  const double join = lim[0] + 1.0;  // the line runs over one unit of parameter
  std::vector<double> arc = even(join, lim[1], 4);
  // The join already ends the straight part, so it is dropped here to avoid a duplicate slot.
  arc.erase(arc.begin());
  for (int spans : {1, 4}) {
    std::vector<double> ts = even(lim[0], join, spans);
    ts.insert(ts.end(), arc.begin(), arc.end());
    SampleOwner s(sample_at(bend.get(), ts));
    const Flats marked = find(bend.get(), s.s, 1);
    ASSERT_EQ(marked.count, 1) << spans;
    // The stretch always ends up with three slots: one span gains a middle point, and four spans
    // lose two of their three inner ones. With the four slots of the arc the last index is 6 both
    // times.
    EXPECT_EQ(s->last, 2 + 4) << spans;
    EXPECT_VEC_NEAR(s->points[1], (Point3{-5, 0, 0}), 1e-9);
    EXPECT_EQ(marked.f[0].start, 0);
    EXPECT_EQ(marked.f[0].end, 2);
    EXPECT_EQ(s->breaks[2], 1);  // the stretch's end inside the sample
  }
}

TEST_F(FlatStretches, ShortStretchesAreSkippedAndTooManyRaise) {
  // A 0.6 mm straight run before a bend: not recorded.
  SampleOwner s(make_sample({{0, 0, 0}, {0.3, 0, 0}, {0.6, 0, 0}, {1, 0.5, 0}, {1.2, 1.2, 0}, {1.2, 2.2, 0}}));
  EXPECT_EQ(find(nullptr, s.s, 1).count, 0);
  // Marking was requested, but without a recorded stretch the sample keeps all its slots.
  EXPECT_EQ(s->last, 5);

  CurveOwner curve(legs(90));
  SampleOwner two(sample_at(curve.get(), even(0, 2, 20)));
  two->breaks[10] = 0;
  // The sample holds two stretches, and the caller allows one.
  expect_raise("More straight stretches were found than there is room for.", [&] { find(curve.get(), two.s, 0, 1); });

  int end = 0;
  const double flat_criteria[6] = {0.001, 0.05, 1e-4, 0.0127, 0.0012, 15.0};
  // From slot 15 towards the left the second leg reaches back to the joint at slot 10. From the
  // last slot, 20, nothing follows on the right, which gives -1, and 21 is already outside the
  // sample.
  OPTCRV_curvsamp_ask_end_of_flat(curve.get(), two.s, false, 'l', 0, flat_criteria, 15, &end);
  EXPECT_EQ(end, 10);
  OPTCRV_curvsamp_ask_end_of_flat(curve.get(), two.s, false, 'r', 0, flat_criteria, 20, &end);
  EXPECT_EQ(end, -1);
  expect_raise("The input index value is not within acceptable range.",
               [&] { OPTCRV_curvsamp_ask_end_of_flat(curve.get(), two.s, false, 'r', 0, flat_criteria, 21, &end); });
}
