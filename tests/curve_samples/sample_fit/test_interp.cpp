// Interpolation and fitting of points with backups, fitting errors and the
// knot lookups.

#include <functional>

#include "foundry/errors.h"
#include "foundry/memory.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_edge.h"
#include "curve_samples/optcrv_fit.h"
#include "reckon/bcurve.h"
#include "reckon/entity.h"

using namespace sampletest;
using SampleFit = fixtures::MillimetrePart;

namespace {

// The z step keeps the points off a single plane, and the ends lie far apart: wave(9) runs from
// (0, 0, 0) to x = 16, z = 1.6. The closed-flag check relies on that gap.
std::vector<Point3> wave(int n) {
  std::vector<Point3> p;
  for (int i = 0; i < n; ++i) p.push_back({2.0 * i, 3 * std::sin(0.7 * i), 0.2 * i});
  return p;
}

// Returns n + 1 points. The i % n brings the last angle back to exactly 0, so the last point
// repeats the first bit for bit; ring(8, 5) therefore has the 9 points that its caller passes as a
// literal count.
std::vector<Point3> ring(int n, double radius) {
  std::vector<Point3> p;
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * kPi * (i % n) / n;
    p.push_back({radius * std::cos(a), radius * std::sin(a), 0});
  }
  return p;
}

// Measures from the points to the curve, so it shows whether the curve passes them but not what it
// does in between. polygon_error looks the other way, from the curve to the polygon.
double worst_distance(tag_t tag, const std::vector<Point3>& pts) {
  double worst = 0.0;
  for (const Point3& p : pts) worst = std::max(worst, curve_distance(tag, p));
  return worst;
}

// Fills t with the start tangent in t[0..2] and the end tangent in t[3..5], both scaled to length
// 1 so that only directions are compared. Both tangents must be nonzero, because each is divided
// by its length.
void end_tangents(tag_t tag, double t[6]) {
  double p[6];
  OPTCRV_extract_end_pts_and_tans_of_curve(tag, p, t);
  for (int e = 0; e < 2; ++e) {
    const double l = std::sqrt(t[3 * e] * t[3 * e] + t[3 * e + 1] * t[3 * e + 1] + t[3 * e + 2] * t[3 * e + 2]);
    for (int c = 0; c < 3; ++c) t[3 * e + c] /= l;
  }
}

// Samples each span at its middle only, as the count of 1 asks. The check is an EXPECT because the
// ASSERT macros need a void function; after a failed call the test goes on with whatever error
// holds.
double polygon_error(tag_t tag, const std::vector<Point3>& pts) {
  CurveOwner c(evcrvu(tag));
  double error = -1;
  int segment;
  EXPECT_EQ(OPTCRV_ask_error_of_fitting_pts(1, c.get(), static_cast<int>(pts.size()), pts.data(), &error, &segment), 0);
  return error;
}

}  // namespace

// The first argument chooses the builder: 0 interpolates, larger values may stay off the points by
// tols[0], and a negative one builds nothing. The closed flag, third after the degree's place, is
// checked against the points before that choice takes effect.
TEST_F(SampleFit, InterpolationAndLeastSquaresFitThroughPoints) {
  const double tols[2] = {0.05, 0.1};
  const std::vector<Point3> pts = wave(9);
  const int n = static_cast<int>(pts.size());
  CurveEntity through(tag_t{0});
  ASSERT_EQ(OPTCRV_interp_or_fit_pts(0, 3, 0, 0, n, pts.data(), nullptr, nullptr, nullptr, tols, &through.tag), 0);
  EXPECT_LT(worst_distance(through.tag, pts), 1e-7);
  // Any mode above 1 is least squares: within the tolerance, not through.
  CurveEntity fitted(tag_t{0});
  ASSERT_EQ(OPTCRV_interp_or_fit_pts(7, 3, 0, 0, n, pts.data(), nullptr, nullptr, nullptr, tols, &fitted.tag), 0);
  EXPECT_LT(worst_distance(fitted.tag, pts), tols[0] + 1e-9);
  // The lower bound tells the two builders apart: had mode 7 interpolated, the distance would be
  // below 1e-7 and the upper bound alone would still hold.
  EXPECT_GT(worst_distance(fitted.tag, pts), 1e-7);

  // A closed polygon: a closed curve through its points, also fitted.
  const std::vector<Point3> closed = ring(8, 5);
  for (int mode : {0, 1}) {
    CurveEntity loop(tag_t{0});
    ASSERT_EQ(OPTCRV_interp_or_fit_pts(mode, 3, 1, 0, 9, closed.data(), nullptr, nullptr, nullptr, tols, &loop.tag), 0)
        << mode;
    EXPECT_LT(worst_distance(loop.tag, closed), mode == 0 ? 1e-7 : tols[0] + 1e-9) << mode;
    double ends[6];
    OPTCRV_extract_end_pts_of_curve(loop.tag, ends);
    // ends holds the start point in its first three values and the end point in its last three, so
    // this compares the curve's two ends with each other.
    EXPECT_VEC_NEAR(ends, (Point3{ends[3], ends[4], ends[5]}), 1e-7);
  }

  // Open ends under a closed flag fail first, also for a negative mode,
  // which otherwise builds nothing.
  for (int mode : {0, -1}) {
    const int mark = ERROR_ask_log_count();
    // A nonzero start value makes the check for 0 below prove that the failing call clears its
    // output.
    tag_t tag = 99;
    EXPECT_EQ(OPTCRV_interp_or_fit_pts(mode, 3, 1, 0, n, pts.data(), nullptr, nullptr, nullptr, tols, &tag), 1);
    EXPECT_EQ(tag, 0u);
    EXPECT_TRUE(logged_since(mark, "The points polygon is not closed as the input flag indicates."));
  }
  tag_t none = 99;
  // A return of 0 does not imply a curve: the same negative mode with the closed flag off succeeds
  // and yields tag 0, so a caller has to test the tag as well.
  EXPECT_EQ(OPTCRV_interp_or_fit_pts(-1, 3, 0, 0, n, pts.data(), nullptr, nullptr, nullptr, tols, &none), 0);
  EXPECT_EQ(none, 0u);
  // A fitter failing quietly: degree 4 is beyond the interpolation.
  const int mark = ERROR_ask_log_count();
  EXPECT_EQ(OPTCRV_interp_or_fit_pts(0, 4, 0, 0, n, pts.data(), nullptr, nullptr, nullptr, tols, &none), 1);
  EXPECT_EQ(none, 0u);
  // Unlike the polygon check, this failure adds nothing to the log. A caller learns of it from the
  // return value alone.
  EXPECT_EQ(ERROR_ask_log_count(), mark);
}

TEST_F(SampleFit, EndSlopesAreCheckedAsLinesAgainstTheEndChords) {
  const Point3 three[3] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}};
  // The first chord of three runs along x and the last along (1, 1, 0). So along and back are
  // parallel to the first chord, steep is 80 degrees off it, and end is parallel to the last one.
  const double along[3] = {1, 0, 0}, back[3] = {-1, 0, 0}, steep[3] = {std::cos(80 * kPi / 180), std::sin(80 * kPi / 180), 0},
               zero[3] = {0, 0, 0}, end[3] = {1, 1, 0};
  struct Case {
    int n;
    const double* start;
    bool ok0;
  } cases[] = {{3, along, true}, {3, back, true}, {3, steep, false}, {3, zero, false}, {2, steep, true}};
  // The sign of a slope does not matter, but its angle to the chord and a zero length do. With two
  // points even the steep slope passes, as the last case shows.
  for (const Case& c : cases) {
    bool ok[2] = {false, false};
    OPTCRV__check_end_slopes_of_interp(c.n, three, c.start, c.n == 2 ? along : end, ok);
    EXPECT_EQ(ok[0], c.ok0) << c.n << " " << c.start[1];
    EXPECT_TRUE(ok[1]);
  }
  // The first chord has no length and so no direction to compare with, which refuses the start
  // even though the slope itself is fine. The last chord is intact, so each end is judged on its
  // own.
  const Point3 doubled[3] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
  bool ok[2];
  OPTCRV__check_end_slopes_of_interp(3, doubled, along, along, ok);
  EXPECT_FALSE(ok[0]);
  EXPECT_TRUE(ok[1]);
  try {
    OPTCRV__check_end_slopes_of_interp(1, three, along, along, ok);
    // Reached only if the call returns normally: too few points raise an exception instead of
    // giving a return code.
    ADD_FAILURE();
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_EQ(e.askText(), "The number of the interpolation points is less than 2.");
    e.endHandling();
  }

  // Used slopes shape the curve, a backwards one too; a refused one drops
  // both, leaving the plain interpolation.
  const double tols[2] = {0.01, 0.1};
  const std::vector<Point3> pts = wave(6);
  // Against the first chord of wave(6), about (2, 1.93, 0.2), s_back lies some 18 degrees off as a
  // line and s_steep some 86. e_fine is about 46 degrees off the last chord and still accepted.
  const double s_back[3] = {-1, -0.5, 0}, s_steep[3] = {0, 0, 1}, e_fine[3] = {1, 0, 0};
  CurveEntity plain(tag_t{0}), backwards(tag_t{0}), dropped(tag_t{0});
  ASSERT_EQ(OPTCRV_interp_or_fit_pts(0, 3, 0, 0, 6, pts.data(), nullptr, nullptr, nullptr, tols, &plain.tag), 0);
  ASSERT_EQ(OPTCRV_interp_or_fit_pts(0, 3, 0, 0, 6, pts.data(), s_back, e_fine, nullptr, tols, &backwards.tag), 0);
  ASSERT_EQ(OPTCRV_interp_or_fit_pts(0, 3, 0, 0, 6, pts.data(), s_steep, e_fine, nullptr, tols, &dropped.tag), 0);
  double tp[6], tb[6], td[6];
  end_tangents(plain.tag, tp);
  end_tangents(backwards.tag, tb);
  end_tangents(dropped.tag, td);
  // The slope (-1, -0.5, 0) has length sqrt(1.25), so this is its unit vector, sign kept: the
  // curve really starts backwards.
  const double want[3] = {-1 / std::sqrt(1.25), -0.5 / std::sqrt(1.25), 0};
  EXPECT_VEC_NEAR(tb, want, 1e-9);
  EXPECT_VEC_NEAR(tb + 3, e_fine, 1e-9);
  EXPECT_VEC_NEAR(td, tp, 1e-12);
  EXPECT_VEC_NEAR(td + 3, tp + 3, 1e-12);
}

TEST_F(SampleFit, BackupsKeepTheBestCurveTheyMake) {
  // No error is acceptable, so every backup runs: the result is the curve of
  // least error among the chord-length and the centripetal interpolation and
  // the least-squares fit, the fit counting only when its end tangents agree
  // with the better interpolation's.
  enum Kept { kChordal, kCentripetal, kFit };
  // The chord from 0.2 to about 5.3 is a jump of some 27 times. Centripetal parameters grow with
  // the square root of the chord, which cuts the jump to about 5 and tames the overshoot.
  const std::vector<Point3> dense_sparse = {{0, 0, 0}, {0.2, 0, 0}, {0.4, 0, 0}, {0.6, 0, 0},
                                            {5, 3, 0}, {10, 0, 0},  {10.1, -0.1, 0}};
  struct Case {
    const char* name;
    std::vector<Point3> pts;
    double fit_tol;
    Kept kept;
  } cases[] = {
      {"wave, tight fit", wave(9), 0.01, kChordal},
      {"wave, loose fit", wave(9), 0.1, kFit},
      // Dense then sparse points: the chord-length interpolation overshoots.
      {"dense then sparse, tight fit", dense_sparse, 0.01, kCentripetal},
      // The fit is far closer, but its end tangent turns back.
      {"dense then sparse, loose fit", dense_sparse, 0.1, kCentripetal},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The second tolerance is the error limit. A distance cannot be below -1, so the first
    // interpolation is not accepted early; the first tolerance still steers the fit.
    const double tols[2] = {k.fit_tol, -1.0};
    const std::vector<Point3>& pts = k.pts;
    const int n = static_cast<int>(pts.size());
    CurveEntity chordal(tag_t{0}), centripetal(tag_t{0}), fitted(tag_t{0});
    ASSERT_EQ(OPTCRV_interp_or_fit_pts(0, 3, 0, 0, n, pts.data(), nullptr, nullptr, nullptr, tols, &chordal.tag), 0);
    double* parms = nullptr;
    // The call allocates the parameter array and the test must release it, which it can do as soon
    // as the interpolation has returned.
    OPTCRV__ask_interp_parms(2, n, pts.data(), &parms);
    ASSERT_EQ(OPTCRV_interp_or_fit_pts(0, 3, 0, 0, n, pts.data(), nullptr, nullptr, parms, tols, &centripetal.tag), 0);
    SM_free(parms);
    ASSERT_EQ(OPTCRV_interp_or_fit_pts(2, 3, 0, 0, n, pts.data(), nullptr, nullptr, nullptr, tols, &fitted.tag), 0);
    const double e1 = polygon_error(chordal.tag, pts), e2 = polygon_error(centripetal.tag, pts),
                 e3 = polygon_error(fitted.tag, pts);
    // On equal errors the centripetal curve is taken, since the comparison is strict, while the
    // fit below also wins a tie. The expected value must use the same comparisons.
    const tag_t interpolated = e2 > e1 ? chordal.tag : centripetal.tag;
    bool agree[2];
    OPTCRV__ask_end_tans_agree(interpolated, fitted.tag, agree);
    const bool fit_wins = agree[0] && agree[1] && e3 <= std::min(e1, e2);
    const Kept want = fit_wins ? kFit : e2 > e1 ? kChordal : kCentripetal;
    EXPECT_EQ(want, k.kept) << e1 << " " << e2 << " " << e3 << " " << agree[0] << agree[1];
    CurveEntity best(tag_t{0});
    // Starts as the opposite of the expected answer, so a call that left it untouched would fail
    // the check. It is expected true for a kept fit only, not when the centripetal curve beats the
    // chordal one.
    bool improved = !fit_wins;
    ASSERT_EQ(OPTCRV_interp_pts_with_backup(3, 0, 0, n, pts.data(), nullptr, nullptr, tols, &best.tag, &improved), 0);
    ASSERT_NE(best.tag, 0u);
    EXPECT_EQ(improved, k.kept == kFit);
    // The function builds its own curve, so tags cannot be compared; the error identifies which of
    // the three candidates it kept.
    EXPECT_DOUBLE_EQ(polygon_error(best.tag, pts), k.kept == kFit ? e3 : k.kept == kChordal ? e1 : e2);
  }
  const double tols[2] = {0.01, -1.0};
  bool improved = true;

  // Two points: the first interpolation whatever its error.
  const Point3 two[2] = {{0, 0, 0}, {1, 1, 0}};
  CurveEntity line(tag_t{0});
  ASSERT_EQ(OPTCRV_interp_pts_with_backup(3, 0, 0, 2, two, nullptr, nullptr, tols, &line.tag, &improved), 0);
  EXPECT_NE(line.tag, 0u);
  EXPECT_FALSE(improved);

  // A curve handed in is assessed, and kept when good enough.
  CurveEntity given(line_curve({0, 0, 0}, {10, 0, 0}));
  const std::vector<Point3> on = {{0, 0, 0}, {4, 0, 0}, {10, 0, 0}};
  const double loose[2] = {0.01, 0.1};
  // The tag is both input and output: 0 asks for a first interpolation, anything else is taken as
  // that curve. The points lie on the line, so its error is within 0.1 and the tag comes back
  // unchanged.
  tag_t tag = given.tag;
  ASSERT_EQ(OPTCRV_interp_pts_with_backup(3, 0, 0, 3, on.data(), nullptr, nullptr, loose, &tag, &improved), 0);
  EXPECT_EQ(tag, given.tag);

  const int mark = ERROR_ask_log_count();
  tag_t failed = 0;
  const std::vector<Point3>& pts = dense_sparse;
  // Degree 5 fails in the first interpolation already, so there is no curve to fall back on. Here
  // the failure is logged, although the inner call itself can fail silently.
  EXPECT_EQ(OPTCRV_interp_pts_with_backup(5, 0, 0, static_cast<int>(pts.size()), pts.data(), nullptr, nullptr, tols,
                                          &failed, &improved),
            1);
  EXPECT_EQ(failed, 0u);
  EXPECT_TRUE(logged_since(mark, "The 1st call to OPTCRV_interp_or_fit_pts failed."));
}

TEST_F(SampleFit, FittingErrorAgainstThePolygon) {
  CurveOwner straight(bcurve(4, {{0, 0, 0}, {3, 0, 0}, {7, 0, 0}, {10, 0, 0}}));
  const Point3 above[4] = {{0, 1, 0}, {4, 1, 0}, {6, 2, 0}, {10, 1, 0}};
  double error;
  int segment;
  // One Bezier span sampled at a quarter, a half and three quarters: x =
  // 2.40625, 5 and 7.59375 on the x axis, 1, 3/sqrt(5) and 6.40625/sqrt(17)
  // from the polygon (segments 0, 1 and 2).
  ASSERT_EQ(OPTCRV_ask_error_of_fitting_pts(3, straight.get(), 4, above, &error, &segment), 0);
  // The three distances are 1, about 1.342 and about 1.554, so the last sample decides both the
  // error and the segment.
  EXPECT_NEAR(error, 6.40625 / std::sqrt(17.0), 1e-12);
  EXPECT_EQ(segment, 2);
  // Sampled at the middle only: 3/sqrt(5) from segment 1.
  ASSERT_EQ(OPTCRV_ask_error_of_fitting_pts(1, straight.get(), 4, above, &error, &segment), 0);
  EXPECT_NEAR(error, 3 / std::sqrt(5.0), 1e-12);
  EXPECT_EQ(segment, 1);
  const Point3 on[2] = {{0, 0, 0}, {10, 0, 0}};
  ASSERT_EQ(OPTCRV_ask_error_of_fitting_pts(1, straight.get(), 2, on, &error, &segment), 0);
  EXPECT_NEAR(error, 0.0, 1e-12);
  CurveOwner line(line_curve({0, 0, 0}, {10, 0, 0}));
  EXPECT_EQ(OPTCRV_ask_error_of_fitting_pts(1, line.get(), 2, on, &error, &segment), 1);
  // A single point forms no segment to measure against, and a curve that is not a B-curve is
  // refused likewise.
  EXPECT_EQ(OPTCRV_ask_error_of_fitting_pts(1, straight.get(), 1, on, &error, &segment), 1);
  EXPECT_EQ(segment, -1);
}

TEST_F(SampleFit, KnotsOfTheNaturalDomainAndTheNearestKnot) {
  // Six poles of order 4 need ten knots. They collapse to the four distinct values 0, 1, 2 and 3
  // with multiplicities 4, 1, 1 and 4, and the indices below count distinct values.
  CurveOwner c(bcurve_knots(4, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}},
                            {0, 0, 0, 0, 1, 2, 3, 3, 3, 3}));
  int first, last, count;
  KNOT_DATA* knots = nullptr;
  ASSERT_EQ(OPTCRV_ask_knots_of_natural_domain(c.get(), &first, &last, &count, &knots), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3);
  EXPECT_EQ(knots[0].multiplicity, 4);
  SM_free(knots);
  // A record narrower than its knots: [1, 2] within 1e-8.
  const double range[2] = {c.get()->range[0], c.get()->range[1]};
  c.get()->range[0] = 1.0 + 1e-9;
  // The second value of range is a length, not an end: 1 + 1e-9 plus 1 - 1e-9 ends at 2, which is
  // knot index 2.
  c.get()->range[1] = 1.0 - 1e-9;
  ASSERT_EQ(OPTCRV_ask_knots_of_natural_domain(c.get(), &first, &last, &count, &knots), 0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
  SM_free(knots);
  // The domain now starts at 5, beyond the last knot 3, so no knot matches. The array comes back
  // null and there is nothing to free.
  c.get()->range[0] = 5.0;
  EXPECT_EQ(OPTCRV_ask_knots_of_natural_domain(c.get(), &first, &last, &count, &knots), 1);
  EXPECT_EQ(knots, nullptr);
  // The lookups below expect indices 0 to 3 over the whole domain, so the saved range has to be
  // back in place first.
  c.get()->range[0] = range[0];
  c.get()->range[1] = range[1];

  int index;
  // A tie goes to the lower knot, as 1.5 gives 1, and parameters outside the domain go to the
  // nearest end: -3 gives 0 and 9 gives 3.
  for (auto [t, want] : {std::pair{1.4, 1}, {1.5, 1}, {1.6, 2}, {-3.0, 0}, {9.0, 3}}) {
    ASSERT_EQ(OPTCRV_ask_nearest_knot_to_parm(c.get(), t, &index, &count, &knots), 0);
    EXPECT_EQ(index, want) << t;
    SM_free(knots);
  }
  CurveOwner line(line_curve({0, 0, 0}, {1, 0, 0}));
  EXPECT_EQ(OPTCRV_ask_nearest_knot_to_parm(line.get(), 0.5, &index, &count, &knots), 1);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(OPTCRV_ask_knots_of_natural_domain(line.get(), &first, &last, &count, &knots), 1);
}
