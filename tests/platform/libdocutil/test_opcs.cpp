// Curve clean-up: chains with small kinks made G1 within the deviation, tags
// kept, corners and broken chains left alone, and clean sets joined.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "curve_entity_fixtures.h"
#include "datum_fixtures.h"
#include "docutil/opcs.h"
#include "document/rm.h"
#include "document/update.h"
#include "foundry/memory.h"
#include "reckon/bcurve.h"
#include "reckon/entity.h"

namespace opcs_tests {

// Runs the curve clean-up calls on small chains in the z = 0 plane and measures the result by
// sampling. The fixture creates line entities and remembers their tags for deletion, while its
// static helpers compare curves before and after a call and measure the turn at a joint. Two tests
// work on entities changed in place under their tags; the last passes curve data and gets a new
// array back, which it must release.
constexpr double kPi = 3.14159265358979323846;

class Opcs : public fixtures::MillimetrePart {
 protected:
  tag_t Line(double x0, double y0, double x1, double y1) {
    const double a[3] = {x0, y0, 0}, b[3] = {x1, y1, 0};
    const tag_t t = fixtures::line_entity(part, a, b);
    made_.push_back(t);
    return t;
  }
  void TearDown() override {
    // Tags survive the change from line to spline, so this list still names the right entities
    // after a fix-up. They are logged first and deleted in one go, before the base teardown runs.
    for (tag_t t : made_) UPDATE_log_entity_to_delete(t);
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  // Points of a curve at 41 normalised parameters.
  static std::vector<std::array<double, 3>> Samples(tag_t c) {
    // Entries 0 and 40 are the curve's exact ends, which the end-point checks rely on.
    std::vector<std::array<double, 3>> out(41);
    for (int k = 0; k <= 40; ++k) fixtures::curve_at(c, k / 40.0, out[k].data());
    return out;
  }
  // Compares points at equal parameters, not nearest points, so sliding along the same path also
  // counts as distance. Both sets need the same length.
  static double Apart(const std::vector<std::array<double, 3>>& a, const std::vector<std::array<double, 3>>& b) {
    double worst = 0.0;
    for (size_t k = 0; k < a.size(); ++k)
      worst = std::fmax(worst, std::hypot(a[k][0] - b[k][0], a[k][1] - b[k][1], a[k][2] - b[k][2]));
    return worst;
  }
  // The angle (radians) between the end tangent of a and the start tangent of b.
  static double JointAngle(tag_t a, tag_t b) {
    double p[3], ta[3], tb[3];
    fixtures::curve_at(a, 1.0, p, ta);
    fixtures::curve_at(b, 0.0, p, tb);
    const double c = (ta[0] * tb[0] + ta[1] * tb[1] + ta[2] * tb[2]) /
                     (std::hypot(ta[0], ta[1], ta[2]) * std::hypot(tb[0], tb[1], tb[2]));
    // Rounding can push the cosine of parallel tangents just past 1, where acos gives NaN, hence
    // the clamp. Near 1 a single rounding step of 1.1e-16 already reads as about 1.5e-8 radians,
    // so callers allow 1e-7.
    return std::acos(std::fmax(-1.0, std::fmin(1.0, c)));
  }
  std::vector<tag_t> made_;
};

TEST_F(Opcs, SmallKinksAreMadeG1WithinTheDeviation) {
  OPCS_data options;
  OPCS_init_optimize_option(&options);
  EXPECT_EQ(options.drop_short, 1);
  EXPECT_EQ(options.join, 1);
  EXPECT_EQ(options.make_g1, 0);
  // With dropping and joining off the chain keeps its curve count, so before[i] can be compared
  // with chain[i].
  options.drop_short = options.join = 0;
  options.make_g1 = 1;
  const double kink = 2.0 * kPi / 180.0;
  struct Case {
    const char* what;
    std::vector<tag_t> chain;
    bool closed;
  } cases[] = {
      {"two lines with a 2 degree kink", {Line(0, 0, 10, 0), Line(10, 0, 20, 10 * std::tan(kink))}, false},
      {"a closed loop of 90 lines, each joint 4 degrees", {}, true},
  };
  // The loop round a circle of radius 50: the closing joint turns too.
  for (int i = 0; i < 90; ++i) {
    // For i = 89 the end angle is 2 pi, whose computed sine is not quite 0, so the loop closes to
    // about 1e-14 rather than bit for bit.
    const double a0 = 2 * kPi * i / 90, a1 = 2 * kPi * (i + 1) / 90;
    cases[1].chain.push_back(Line(50 * std::cos(a0), 50 * std::sin(a0), 50 * std::cos(a1), 50 * std::sin(a1)));
  }
  const double tols[3] = {0.02, 5.0, 0.005};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<std::array<double, 3>>> before;
    // Sampled now because the call below rewrites these same entities.
    for (tag_t t : c.chain) before.push_back(Samples(t));
    // Starts at a value no check accepts, so a 0 must come from the call.
    int failed = -1;
    OPCS_fixup_data_for_cocvs(static_cast<int>(c.chain.size()), c.chain.data(), &options, tols, &failed);
    ASSERT_EQ(failed, 0);
    const size_t n = c.chain.size();
    for (size_t i = 0; i < n; ++i) {
      EXPECT_TRUE(RM_is_entity(c.chain[i]));
      EXPECT_EQ(RM_ask_entity_type(c.chain[i]), RM_type_spline) << "the bent line is a spline under its tag";
      const std::vector<std::array<double, 3>> after = Samples(c.chain[i]);
      EXPECT_LE(Apart(before[i], after), tols[0] + 1e-12);
      // The ends stay where they were.
      EXPECT_LT(std::hypot(after[0][0] - before[i][0][0], after[0][1] - before[i][0][1]), 1e-12);
      EXPECT_LT(std::hypot(after[40][0] - before[i][40][0], after[40][1] - before[i][40][1]), 1e-12);
    }
    for (size_t i = 0; i + 1 < n; ++i) EXPECT_LT(JointAngle(c.chain[i], c.chain[i + 1]), 1e-7) << i;
    if (c.closed) {
      EXPECT_LT(JointAngle(c.chain[n - 1], c.chain[0]), 1e-7);
    }
  }
}

TEST_F(Opcs, CornersAndBrokenChainsAreLeftAlone) {
  OPCS_data options;
  OPCS_init_optimize_option(&options);
  options.drop_short = options.join = 0;
  options.make_g1 = 1;
  const double tols[3] = {0.02, 5.0, 0.005};
  // A 30 degree corner is beyond the G1 angle: no change, no failure.
  tag_t corner[2] = {Line(0, 0, 10, 0), Line(10, 0, 20, 10 * std::tan(kPi / 6))};
  int failed = -1;
  OPCS_fixup_data_for_cocvs(2, corner, &options, tols, &failed);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(RM_ask_entity_type(corner[0]), RM_type_line);
  EXPECT_NEAR(JointAngle(corner[0], corner[1]), kPi / 6, 1e-12);
  // Ends a millimetre apart: the chain fails and nothing changes.
  tag_t broken[2] = {Line(0, 0, 10, 0), Line(11, 0, 20, 0.3)};
  const std::vector<std::array<double, 3>> second = Samples(broken[1]);
  failed = -1;
  OPCS_fixup_data_for_cocvs(2, broken, &options, tols, &failed);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(RM_ask_entity_type(broken[1]), RM_type_line);
  // Compared with exactly zero: a failed chain must not be rewritten even within rounding.
  EXPECT_EQ(Apart(second, Samples(broken[1])), 0.0);
  // No curves, no tolerances.
  failed = -1;
  OPCS_fixup_data_for_cocvs(0, broken, &options, tols, &failed);
  EXPECT_EQ(failed, 1);
}

TEST_F(Opcs, ACleanSetDropsShortPiecesTurnsAndJoinsThem) {
  // (0,0)-(10,0), a 1e-4 stub, then (20,1)-(10,0) running backwards.
  std::vector<BCURVE_DATA*> in = {bc_jnt_1(Line(0, 0, 10, 0)), bc_jnt_1(Line(10, 0, 10.0001, 0)),
                                  bc_jnt_1(Line(20, 0.2, 10.0001, 0))};
  for (BCURVE_DATA* d : in) ASSERT_NE(d, nullptr);
  OPCS_data options;
  OPCS_init_optimize_option(&options);
  // Dropping and joining stay on by default, so all three steps run together here.
  options.make_g1 = 1;
  const double tols[3] = {0.01, 5.0, 0.01};
  int n = 0;
  BCURVE_DATA** out = nullptr;
  ASSERT_EQ(OPCS_make_clean_cvdata_set(3, in.data(), &options, tols, &n, &out), 0);
  ASSERT_EQ(n, 1);
  const BCURVE_DATA* c = out[0];
  double s[3], e[3];
  // The valid range of a B-spline: with order 4 and 7 poles it runs from knots[3] to knots[7].
  const double lo = c->knots[c->order - 1], hi = c->knots[c->num_poles];
  BCEV_evaluate(c, 0, lo, s);
  BCEV_evaluate(c, 0, hi, e);
  EXPECT_NEAR(s[0], 0, 1e-12);
  EXPECT_NEAR(e[0], 20, 1e-12);
  // The third input starts at (20, 0.2), so ending there shows it was reversed before joining.
  EXPECT_NEAR(e[1], 0.2, 1e-12);
  // Smooth throughout: no two neighbouring samples turn by more than the
  // curve's own bend.
  double previous[6] = {0, 0, 0, 0, 0, 0};
  for (int k = 0; k <= 400; ++k) {
    double d[6];
    BCEV_evaluate(c, 1, lo + (hi - lo) * k / 400, d);
    if (k > 0) {
      // Entries 3 to 5 hold the first derivative; z is left out because the inputs are planar.
      const double cosine = (d[3] * previous[3] + d[4] * previous[4]) /
                            (std::hypot(d[3], d[4]) * std::hypot(previous[3], previous[4]));
      EXPECT_GT(cosine, std::cos(2.0 * kPi / 180.0)) << k;
    }
    std::copy(d, d + 6, previous);
  }
  // The caller owns the result: each curve is freed, then the array. The inputs are still the
  // caller's and are freed separately.
  for (int i = 0; i < n; ++i) ev0952(out[i]);
  SM_free(out);
  for (BCURVE_DATA* d : in) ev0952(d);
  // Nothing to clean.
  EXPECT_EQ(OPCS_make_clean_cvdata_set(0, nullptr, &options, tols, &n, &out), 1);
  // n still held 1 from the earlier call, so the refused call must have reset it.
  EXPECT_EQ(n, 0);
}

}  // namespace opcs_tests
