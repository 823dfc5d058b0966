// Interpolation errors per span and the reset of breaks around large ones.

#include "foundry/memory.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_fit.h"

using namespace sampletest;
using SpanErrors = fixtures::MillimetrePart;

namespace {

// Slots at x = 0, 1, ..., n - 1 with codes 2 inside and 0 at the ends and
// tangents along y (so that resets show).
curvsamp_s* row(int n) {
  SampleSpec spec;
  for (int i = 0; i < n; ++i) {
    spec.points.push_back({static_cast<double>(i), 0, 0});
    spec.d1.push_back({0, 1, 0});
  }
  return make_sample(spec);
}


const double kSpanTols[2] = {0.01, 0.5};

}  // namespace

TEST_F(SpanErrors, InterpolationErrorsOfEachSpan) {
  // One quadratic span bulging 1 above its chord at the middle.
  CurveOwner arch(bcurve(3, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}));
  const Point3 ends[2] = {{0, 0, 0}, {2, 0, 0}};
  double* errors = nullptr;
  int worst = -2;
  ASSERT_EQ(OPTCRV_ask_interp_error_in_all_spans(1e-6, 1, arch.get(), 2, ends, &errors, &worst), 0);
  EXPECT_NEAR(errors[0], 1.0, 1e-12);
  EXPECT_EQ(worst, 0);
  SM_free(errors);
  double error;
  OPTCRV__ask_interp_error_in_span(5, arch.get(), &ends[0].x, &ends[1].x, 0.3, 0.3 + 1e-11, &error, &worst);
  EXPECT_EQ(error, 0.0);
  EXPECT_EQ(worst, -1);
  OPTCRV__ask_interp_error_in_span(3, arch.get(), &ends[0].x, &ends[1].x, 0.0, 1.0, &error, &worst);
  EXPECT_NEAR(error, 1.0, 1e-12);
  EXPECT_EQ(worst, 2);

  // Two cubic spans through three points: knots map to the points, in
  // order, whether or not their counts agree.
  CurveOwner two(bcurve(4, {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, -1, 0}, {4, 0, 0}}, {0.5}));
  Point3 at[3];
  for (int i = 0; i < 3; ++i) evcrve(two.get(), 0, 0.5 * i, &at[i].x);
  const KNOT_DATA knots[3] = {{0.0, 4}, {0.5, 1}, {1.0, 4}};
  int* map = nullptr;
  ASSERT_EQ(OPTCRV__ask_knots_at_interp_pts(1e-9, two.get(), 3, knots, 3, at, &map), 0);
  EXPECT_EQ(std::vector<int>(map, map + 3), (std::vector<int>{0, 1, 2}));
  SM_free(map);
  const Point3 skip[2] = {at[0], at[2]};
  ASSERT_EQ(OPTCRV__ask_knots_at_interp_pts(1e-9, two.get(), 3, knots, 2, skip, &map), 0);
  EXPECT_EQ(std::vector<int>(map, map + 2), (std::vector<int>{0, 2}));
  SM_free(map);
  const Point3 off[2] = {at[0], {9, 9, 9}};
  EXPECT_EQ(OPTCRV__ask_knots_at_interp_pts(1e-9, two.get(), 3, knots, 2, off, &map), 3);
  EXPECT_EQ(map, nullptr);
  CurveOwner line(line_curve({0, 0, 0}, {1, 0, 0}));
  EXPECT_EQ(OPTCRV__ask_knots_at_interp_pts(1e-9, line.get(), 3, knots, 2, skip, &map), 2);
  EXPECT_EQ(OPTCRV__ask_knots_at_interp_pts(1e-9, two.get(), 1, knots, 2, skip, &map), 1);

  ASSERT_EQ(OPTCRV_ask_interp_error_in_all_spans(1e-9, 4, two.get(), 3, at, &errors, &worst), 0);
  EXPECT_GT(errors[0], 0.1);
  EXPECT_GT(errors[1], 0.1);
  SM_free(errors);
  const int mark = ERROR_ask_log_count();
  EXPECT_EQ(OPTCRV_ask_interp_error_in_all_spans(1e-9, 4, two.get(), 2, off, &errors, &worst), 1);
  EXPECT_EQ(errors, nullptr);
  EXPECT_TRUE(logged_since(mark, "The call to OPTCRV__ask_knots_at_interp_pts failed."));
}

TEST_F(SpanErrors, ARunOfLargeErrorsEndsAtASmallErrorOrACorner) {
  const double errors[7] = {0, 5, 6, 0, 7, 1 + 1e-11, 0};
  const int corner_at_2[8] = {0, 2, 0, 2, 2, 2, 2, 0};
  struct Case {
    int start;
    const int* codes;
    int first, last, max;
  } cases[] = {
      {0, nullptr, 1, 2, 2},      // the first run only
      {3, nullptr, 4, 4, 4},      // the next run; 1 + 1e-11 is within the raised threshold
      {0, corner_at_2, 1, 1, 1},  // stops at the corner behind span 1
      {6, nullptr, -1, -1, -1},   // no run
  };
  for (const Case& c : cases) {
    int run[2], max_index;
    double max_error;
    ASSERT_EQ(OPTCRV__ask_run_of_large_errors(1.0, 8, errors, c.codes, c.start, run, &max_index, &max_error), 0);
    EXPECT_EQ(run[0], c.first) << c.start;
    EXPECT_EQ(run[1], c.last) << c.start;
    EXPECT_EQ(max_index, c.max) << c.start;
  }
  int run[2], max_index;
  double max_error;
  EXPECT_EQ(OPTCRV__ask_run_of_large_errors(1.0, 8, errors, nullptr, 7, run, &max_index, &max_error), 1);
  EXPECT_EQ(OPTCRV__ask_run_of_large_errors(1.0, 8, nullptr, nullptr, 0, run, &max_index, &max_error), 1);
}

TEST_F(SpanErrors, BreaksAndTangentsAreResetAroundTheWorstSpan) {
  // A flat stretch after the worst span 3: slot 4 moves onto the chord.
  {
    SampleOwner s(row(10));
    s->points[4].y = 1e-4;
    std::vector<double> errors(10, 0.0);
    errors[3] = 1.0;
    int next;
    ASSERT_EQ(OPTCRV__reset_breaks_at_large_error(kSpanTols, 0.5, errors.data(), 0, s.s, &next), 0);
    EXPECT_EQ(next, 7);
    EXPECT_EQ(codes_of(s.s), (std::vector<int>{0, 2, 2, 1, 2, 1, 2, 2, 2, 0}));
    EXPECT_EQ(s->points[4].y, 0.0);
    const double x[3] = {1, 0, 0};
    EXPECT_VEC_NEAR(&s->d1[3].x, x, 1e-9);
    EXPECT_VEC_NEAR(&s->d1[5].x, x, 1e-9);
    EXPECT_EQ(s->d1[4].y, 1.0);
  }
  // The same stretch bent: slot 4 stays, the tangents of 3 and 4 follow
  // their chord.
  {
    SampleOwner s(row(10));
    s->points[4].y = 0.3;
    std::vector<double> errors(10, 0.0);
    errors[3] = 1.0;
    int next;
    ASSERT_EQ(OPTCRV__reset_breaks_at_large_error(kSpanTols, 0.5, errors.data(), 0, s.s, &next), 0);
    EXPECT_EQ(next, 6);
    EXPECT_EQ(codes_of(s.s), (std::vector<int>{0, 2, 2, 1, 1, 2, 2, 2, 2, 0}));
    EXPECT_EQ(s->points[4].y, 0.3);
    EXPECT_NEAR(s->d1[4].y, 0.3 / std::sqrt(1.09), 1e-12);
  }
  // A corner after the worst span, and a break before a long chord.
  struct Case {
    int slot, code;
    std::vector<int> codes;
    int next;
  } cases[] = {
      {4, 0, {0, 2, 2, 1, 0, 2, 2, 2, 2, 0}, 4},
      {2, 1, {0, 2, 1, 2, 2, 2, 2, 2, 2, 0}, 4},
  };
  for (const Case& c : cases) {
    SampleOwner s(row(10));
    s->breaks[c.slot] = c.code;
    s->breaks[3] = c.slot == 2 ? 1 : 2;  // made regular again
    std::vector<double> errors(10, 0.0);
    errors[3] = 1.0;
    int next;
    ASSERT_EQ(OPTCRV__reset_breaks_at_large_error(kSpanTols, 0.5, errors.data(), 0, s.s, &next), 0);
    EXPECT_EQ(codes_of(s.s), c.codes) << c.slot;
    EXPECT_EQ(next, c.next) << c.slot;
  }
  // At the seam of a closed sample the right neighbours stop at the last
  // slot, whose chord is then short: slot 0 follows the last slot.
  {
    SampleSpec spec;
    for (int i = 0; i < 8; ++i) {
      const double a = 2 * kPi * i / 8;
      spec.points.push_back({5 * std::cos(a), 5 * std::sin(a), 0});
      spec.d1.push_back({-std::sin(a), std::cos(a), 0});
    }
    spec.points.push_back(spec.points[0]);
    spec.d1.push_back(spec.d1[0]);
    spec.codes.assign(9, 2);
    SampleOwner s(make_sample(spec));
    std::vector<double> errors(9, 0.0);
    errors[7] = 1.0;
    int next;
    ASSERT_EQ(OPTCRV__reset_breaks_at_large_error(kSpanTols, 0.5, errors.data(), 0, s.s, &next), 0);
    EXPECT_EQ(next, 8);
    EXPECT_EQ(codes_of(s.s), (std::vector<int>{1, 2, 2, 2, 2, 2, 2, 1, 1}));
  }
  int next;
  SampleOwner s(row(4));
  const double none[4] = {0, 0, 0, 0};
  EXPECT_EQ(OPTCRV__reset_breaks_at_large_error(kSpanTols, 0.5, none, 0, s.s, &next), 2);
  EXPECT_EQ(OPTCRV__reset_breaks_at_large_error(kSpanTols, 0.5, none, 3, s.s, &next), 1);
  EXPECT_EQ(next, -1);
}

TEST_F(SpanErrors, TheResetLoopTreatsEveryRun) {
  SampleOwner s(row(14));
  std::vector<double> errors(14, 0.0);
  errors[2] = errors[7] = 1.0;
  ASSERT_EQ(OPTCRV_reset_continuity_breaks(kSpanTols, nullptr, 0.5, errors.data(), s.s), 0);
  EXPECT_EQ(codes_of(s.s), (std::vector<int>{0, 2, 1, 2, 1, 2, 2, 1, 2, 1, 2, 2, 2, 0}));
  EXPECT_EQ(OPTCRV_reset_continuity_breaks(kSpanTols, nullptr, 0.5, nullptr, s.s), 1);
}
