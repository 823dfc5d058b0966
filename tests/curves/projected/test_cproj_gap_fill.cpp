// Gap bridges (their ends and tangents, the largest and smallest gap
// limits, the closing gap of one curve), wrong-side removal and trace
// curves of the projected curves.

#include <gtest/gtest.h>

#include "cproj_test_support.h"

#include <cmath>
#include <vector>

#include "curves/projected/cproj_curve_tools.h"
#include "curves/projected/cproj_gap_fill.h"
#include "curves/projected/cproj_postprocess.h"
#include "document/es.h"
#include "document/rm.h"
#include "document/update.h"
#include "fixtures/curve_entity_fixtures.h"
#include "fixtures/datum_fixtures.h"
#include "fixtures/kernel_faults.h"
#include "foundry/holders.h"
#include "numerics/vec3.h"

using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace cproj_gap_fill_test {

// Drives bridging, splitting, wrong-side removal and trace curves with real lines and arcs in a
// part. A typical test measures a gap record from the curves' own ends, passes it to
// CPROJ_fill_gaps and evaluates the ends of the bridge that comes back. The fixture's two gap
// builders supply such records, one for a pair of curves and one for a single curve whose ends do
// not meet. Bridges, split pieces and trace curves are new entities in the part, so the tests log
// them for deletion themselves.
constexpr double kDeg = 3.14159265358979323846 / 180.0;

class CprojGapFill : public fixtures::MillimetrePart {
 protected:
  tag_t Line(Point3 a, Point3 b) { return cproj_test::LoggedLine(part, a, b); }
  // Angles come in degrees and are converted here; z lifts the centre, so Arc(5, 0, 90, 20) is a
  // quarter circle at height 20.
  tag_t Arc(double radius, double a0, double a1, double z = 0) {
    return cproj_test::LoggedArc(part, {0, 0, z}, radius, a0 * kDeg, a1 * kDeg);
  }
  // The gap between the closest ends of two curves.
  static CPROJ_gap_info_s GapBetween(tag_t a, tag_t b) {
    CPROJ_gap_info_s gap;
    CPROJ_initialize_gap_info(&gap);
    // 7 and 8 are marker values for target and input curve; the bridge test checks that they
    // reappear on the bridge.
    gap.start.curve = {7, 8, a};
    gap.end.curve = {7, 8, b};
    // One call fills points, parameters, tangents and distance, so they agree with each other.
    // EXPECT is used because ASSERT cannot return from a function that has a result.
    EXPECT_EQ(CPROJ_find_closest_curve_ends(a, b, &gap.start_point, &gap.end_point, &gap.start_parameter,
                                            &gap.end_parameter, &gap.distance, &gap.start_tangent,
                                            &gap.end_tangent),
              0);
    return gap;
  }
  // The closing gap of one curve, from its start to its end.
  static CPROJ_gap_info_s ClosingGap(tag_t c) {
    CPROJ_gap_info_s gap;
    CPROJ_initialize_gap_info(&gap);
    // Both ends name the same curve. The gap runs from the curve's start to its end, so a bridge
    // over it travels against the curve at both ends.
    gap.start.curve = gap.end.curve = {7, 8, c};
    EXPECT_EQ(CPROJ_evaluate_curve_ends(c, &gap.start_point, &gap.end_point, &gap.start_parameter,
                                        &gap.end_parameter, &gap.start_tangent, &gap.end_tangent),
              0);
    // The end evaluation gives no distance, so the chord is measured here; for a 300 degree arc of
    // radius 10 it is 2 * 10 * sin(30 degrees) = 10.
    gap.distance = Vorn::Math::distance(gap.start_point, gap.end_point);
    return gap;
  }
};

using cproj_test::ExpectPoint;
using cproj_test::ExpectVector;

// --- bridges -----------------------------------------------------------------

TEST_F(CprojGapFill, BridgeEndsAndTangentsRunFromGapStartToGapEnd) {
  struct Case {
    const char* what;
    Point3 a0, a1, b0, b1;
  };
  // The second and third cases list curves whose tangents at the gap run
  // against the bridge: they are reversed.
  const Case cases[] = {
      {"both along", {0, 0, 0}, {10, 0, 0}, {12, 0, 0}, {20, 0, 0}},
      {"second reversed", {0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {12, 0, 0}},
      {"both reversed", {10, 0, 0}, {0, 0, 0}, {20, 0, 0}, {12, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CPROJ_gap_info_s gap = GapBetween(Line(c.a0, c.a1), Line(c.b0, c.b1));
    ASSERT_NEAR(gap.distance, 2.0, 1e-12);
    std::vector<CPROJ_gap_info_s> gaps = {gap};
    std::vector<CPROJ_project_curve_s> bridges;
    // A gap over the limit is skipped and the call still returns 0, so an empty list is a normal
    // result here.
    ASSERT_EQ(CPROJ_fill_gaps(gaps, 1.0, 0.01, bridges), 0);
    EXPECT_TRUE(bridges.empty());  // longer than the largest gap
    ASSERT_EQ(CPROJ_fill_gaps(gaps, 5.0, 0.01, bridges), 0);
    ASSERT_EQ(bridges.size(), 1u);
    EXPECT_EQ(bridges[0].target, 7u);
    EXPECT_EQ(bridges[0].input_curve, 8u);
    // Logged before the asserts below, so that a failing one does not leave the bridge in the
    // part.
    UPDATE_log_entity_to_delete(bridges[0].output_curve);
    Point3 s, e;
    Vector3 ds, de;
    ASSERT_EQ(CPROJ_evaluate_curve_ends(bridges[0].output_curve, &s, &e, nullptr, nullptr, &ds, &de), 0);
    ExpectPoint(s, 10, 0, 0);
    ExpectPoint(e, 12, 0, 0);
    // With "second reversed" the second line's own tangent at x = 12 is -x, yet the bridge has to
    // arrive there along +x.
    ExpectVector(ds, 1, 0, 0);
    ExpectVector(de, 1, 0, 0);
  }
}

// Both limits are inclusive. The largest also has a slack of 1e-10: a gap of 2.0 is 5e-11 over the
// limit in the third case and passes, but 2e-10 over in the second and does not.
TEST_F(CprojGapFill, LargestAndSmallestGapLimits) {
  const CPROJ_gap_info_s gap = GapBetween(Line({0, 0, 0}, {10, 0, 0}), Line({12, 0, 0}, {20, 0, 0}));
  struct Case {
    double largest, smallest;
    bool bridged;
  };
  const Case cases[] = {
      {2.0, 0.01, true},           // exactly the largest
      {2.0 - 2e-10, 0.01, false},  // longer than the largest
      {2.0 - 5e-11, 0.01, true},   // within 1e-10 of it
      {3.0, 2.0, true},            // exactly the smallest
      {3.0, 2.0 + 2e-10, false},   // shorter than the smallest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.largest << " " << c.smallest);
    // A fresh copy of the measured gap for each case, so no case can affect the next through the
    // list.
    std::vector<CPROJ_gap_info_s> gaps = {gap};
    std::vector<CPROJ_project_curve_s> bridges;
    ASSERT_EQ(CPROJ_fill_gaps(gaps, c.largest, c.smallest, bridges), 0);
    EXPECT_EQ(bridges.size(), c.bridged ? 1u : 0u);
    for (const CPROJ_project_curve_s& b : bridges) UPDATE_log_entity_to_delete(b.output_curve);
  }
}

TEST_F(CprojGapFill, ClosingGapOfOneCurveIsBridgedFromItsEndBackToItsStart) {
  // The arc leaves 60 degrees open, a chord of 10, well inside the limits of 0.01 and 20 used
  // below.
  const tag_t arc = Arc(10, 0, 300);
  std::vector<CPROJ_gap_info_s> gaps = {ClosingGap(arc)};
  // Starting from -1 shows up a flag that was not written. Entry 0 belongs to the gap's start and
  // entry 1 to its end.
  int reverse[2] = {-1, -1};
  CPROJ_ask_bridge_reversals(gaps[0], reverse);
  EXPECT_EQ(reverse[0], 1);
  EXPECT_EQ(reverse[1], 1);
  std::vector<CPROJ_project_curve_s> bridges;
  ASSERT_EQ(CPROJ_fill_gaps(gaps, 20.0, 0.01, bridges), 0);
  ASSERT_EQ(bridges.size(), 1u);
  UPDATE_log_entity_to_delete(bridges[0].output_curve);
  Point3 s, e;
  Vector3 ds, de;
  ASSERT_EQ(CPROJ_evaluate_curve_ends(bridges[0].output_curve, &s, &e, nullptr, nullptr, &ds, &de), 0);
  ExpectPoint(s, 10, 0, 0);
  ExpectPoint(e, 10 * std::cos(300 * kDeg), 10 * std::sin(300 * kDeg), 0);
  // Tangent to the arc at both ends: leaving its start backwards, reaching
  // its end backwards, so that arc and bridge close smoothly.
  ExpectVector(ds, 0, -1, 0);
  // The arc's own tangent at 300 degrees is (0.866, 0.5); the bridge arrives with its opposite,
  // (-0.866, -0.5).
  ExpectVector(de, -std::cos(30 * kDeg), -0.5, 0);
}

TEST_F(CprojGapFill, TangentAcrossTheGapIsDecidedOnTheCurve) {
  // Lines whose tangents at the gap are perpendicular to the gap chord: the
  // tie test decides from where the tangent heads.
  const tag_t a = Line({0, 0, 0}, {0, 10, 0}), b = Line({2, 10, 0}, {2, 0, 0});
  // Filled by hand because both pairs of ends are 2 apart, at y = 0 and at y = 10, so a search for
  // the closest ends would not settle which pair is meant.
  CPROJ_gap_info_s gap;
  CPROJ_initialize_gap_info(&gap);
  gap.start.curve = {7, 8, a};
  gap.end.curve = {7, 8, b};
  ASSERT_EQ(CPROJ_evaluate_curve_ends(a, &gap.start_point, nullptr, &gap.start_parameter, nullptr,
                                      &gap.start_tangent, nullptr),
            0);  // the start of a, tangent +y into a
  ASSERT_EQ(CPROJ_evaluate_curve_ends(b, nullptr, &gap.end_point, nullptr, &gap.end_parameter, nullptr,
                                      &gap.end_tangent),
            0);  // the end of b, tangent -y out of b
  gap.distance = 2.0;
  int reverse[2] = {-1, -1};
  CPROJ_ask_bridge_reversals(gap, reverse);
  // The bridge has to leave a, but the tangent at a's start heads into it; it has to enter b, but
  // the tangent at b's end heads out. Both therefore need turning round.
  EXPECT_EQ(reverse[0], 1);
  EXPECT_EQ(reverse[1], 1);
  int flag = -1;
  // Heading up the line from its start gives 0 and flag 1; the opposite direction gives a positive
  // value and flag 0.
  EXPECT_NEAR(CPROJ_tangent_points_into_curve({0, 1, 0}, {0, 0, 0}, a, &flag), 0.0, 1e-12);
  EXPECT_EQ(flag, 1);
  EXPECT_GT(CPROJ_tangent_points_into_curve({0, -1, 0}, {0, 0, 0}, a, &flag), 0.0);
  EXPECT_EQ(flag, 0);
}

TEST_F(CprojGapFill, BridgeFailures) {
  const tag_t a = Line({0, 0, 0}, {10, 0, 0});
  // The 99 proves that a failing call writes 0 to the bridge itself.
  tag_t bridge = 99;
  const double origin[3] = {0, 0, 0}, rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  tag_t plane = 0;
  // A plane is a valid entity but not a curve, which is what the bridge call has to reject.
  ASSERT_EQ(ES_create_plane(part, origin, rows, &plane), 0);
  UPDATE_log_entity_to_delete(plane);
  EXPECT_EQ(CPROJ_create_gap_bridge(false, a, plane, 1.0, 0.0, false, false, &bridge), CPROJ_ERR_curve_not_loaded);
  EXPECT_EQ(bridge, 0u);
  // Ends that coincide make no bridge: the filling stops there, keeping
  // the bridges made before.
  const tag_t b = Line({12, 0, 0}, {20, 0, 0});
  CPROJ_gap_info_s same = GapBetween(a, Line({10, 0, 0}, {0, 5, 0}));
  // The measured distance is 0, below the smallest limit of 0.001, so the gap would be skipped.
  // The false 1.0 takes it past the limits to the construction, which then fails.
  same.distance = 1.0;
  std::vector<CPROJ_gap_info_s> gaps = {GapBetween(a, b), same, GapBetween(a, b)};
  std::vector<CPROJ_project_curve_s> bridges;
  EXPECT_NE(CPROJ_fill_gaps(gaps, 5.0, 0.001, bridges), 0);
  // The third gap equals the first and could be bridged, so a count of one shows that the failure
  // ended the loop.
  ASSERT_EQ(bridges.size(), 1u);
  UPDATE_log_entity_to_delete(bridges[0].output_curve);
}

TEST_F(CprojGapFill, KernelFaultsWhileBridgingLeaveNothingBehind) {
  // The closest ends are at 0 and 350 degrees, 1.74 apart, not at 170 and 190 degrees, which are
  // 3.47 apart.
  const tag_t a = Arc(10, 0, 170), b = Arc(10, 190, 350);
  const CPROJ_gap_info_s gap = GapBetween(a, b);
  int reverse[2];
  CPROJ_ask_bridge_reversals(gap, reverse);
  const int failed = fixtures::fail_each_kernel_call([&] {
    tag_t bridge = 0;
    const int code = CPROJ_create_gap_bridge(false, a, b, gap.start_parameter, gap.end_parameter, reverse[0] != 0,
                                             reverse[1] != 0, &bridge);
    if (code != 0) {
      EXPECT_EQ(bridge, 0u);
      return code;
    }
    // Success without a bridge is turned into a failure code, so it cannot pass for a good run.
    if (!bridge) return 1;
    UPDATE_log_entity_to_delete(bridge);
    return 0;
  });
  // A count of zero would mean that no fault reached the call and the failure branch was never
  // tested.
  EXPECT_GT(failed, 0);
}

TEST_F(CprojGapFill, KernelFaultsWhileSplittingLeaveNothingBehind) {
  const tag_t arc = Arc(10, 0, 180);
  // The points at 90 and 150 degrees both lie inside the arc, so a full split gives three pieces:
  // 0 to 90, 90 to 150 and 150 to 180.
  const Point3 at[2] = {{0, 10, 0}, {10 * std::cos(150 * kDeg), 10 * std::sin(150 * kDeg), 0}};
  const int failed = fixtures::fail_each_kernel_call([&] {
    int n = 0;
    tag_t* pieces = nullptr;
    const int code = CPROJ_split_curve_at_points(arc, 2, at, &n, &pieces);
    // Takes over the returned array before any return, so it is released on the failing paths too.
    const Vorn::PoolArray<tag_t> held(pieces);
    // Pieces are logged before the code is looked at, because a failing split may still hand some
    // back.
    for (int i = 0; i < n; ++i) UPDATE_log_entity_to_delete(pieces[i]);
    if (code != 0) return code;
    return n == 3 ? 0 : 1;  // a piece that could not be made is left out
  });
  EXPECT_GT(failed, 0);
}

// --- wrong side ----------------------------------------------------------------

TEST_F(CprojGapFill, WrongSideRemoval) {
  const double down[3] = {0, 0, -1};
  // The input lies at z = 10 and the direction is down, so outputs below 10 are ahead of it and
  // those above are behind.
  const tag_t input = Line({0, 0, 10}, {50, 0, 10});
  struct Case {
    const char* what;
    tag_t output;
    bool stays;
  };
  // The first two are not logged for deletion by the test.
  const double a0[3] = {0, 0, 0}, a1[3] = {10, 0, 0}, b0[3] = {0, 0, 20}, b1[3] = {10, 0, 20};
  // The arc at z = 20 is behind the input just as the second line is, yet it is expected to stay:
  // height alone does not decide for every kind of curve.
  const Case cases[] = {
      {"ahead along the direction", fixtures::line_entity(part, a0, a1), true},
      {"behind", fixtures::line_entity(part, b0, b1), false},
      {"on the input", Line({10, 0, 10}, {20, 0, 10}), true},
      {"one end on the input, the other behind", Line({20, 0, 10}, {30, 0, 20}), false},
      {"one end on the input, the other ahead", Line({20, 0, 10}, {30, 0, 0}), true},
      {"an arc behind", Arc(5, 0, 90, 20), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CPROJ_project_curve_s> curves = {{1, input, c.output}};
    ASSERT_EQ(CPROJ_remove_curves_in_wrong_side(curves, down), 0);
    EXPECT_EQ(curves.size(), c.stays ? 1u : 0u);
  }
  // Carries out the pending deletions, so the alive states below show what the removal itself
  // logged: the line behind, but not the one ahead.
  UPDATE_do_delete_no_update();
  EXPECT_TRUE(RM_ask_alive_state(cases[0].output));
  EXPECT_FALSE(RM_ask_alive_state(cases[1].output));
  // Has to come after the check above; logged earlier, this line would have been deleted with the
  // others.
  UPDATE_log_entity_to_delete(cases[0].output);
  // An input that cannot be evaluated: the list is left as it was.
  const tag_t ahead = Line({0, 0, 0}, {10, 0, 0});
  // The second entry names the part as its input curve, which is no curve; the first entry is
  // valid, so the failure comes with a usable entry in the list.
  std::vector<CPROJ_project_curve_s> curves = {{1, input, ahead}, {1, part, ahead}};
  EXPECT_EQ(CPROJ_remove_curves_in_wrong_side(curves, down), CPROJ_ERR_curve_not_loaded);
  EXPECT_EQ(curves.size(), 2u);
}

// --- trace curves ----------------------------------------------------------------

TEST_F(CprojGapFill, TraceCurveOfOneLoop) {
  std::vector<CPROJ_project_curve_s> none;
  // The stale 5 shows that the list is cleared even when there are no curves.
  std::vector<tag_t> trace = {5};
  EXPECT_EQ(CPROJ_get_trace_curves(none, trace), 0);
  EXPECT_TRUE(trace.empty());
  const tag_t a = Line({0, 0, 0}, {10, 0, 0}), b = Line({10, 0, 0}, {10, 10, 0});
  std::vector<CPROJ_project_curve_s> one = {{1, 2, a}, {1, 2, b}};
  ASSERT_EQ(CPROJ_get_trace_curves(one, trace), 0);
  ASSERT_EQ(trace.size(), 1u);
  UPDATE_log_entity_to_delete(trace[0]);
  Point3 s, e;
  ASSERT_EQ(CPROJ_evaluate_curve_ends(trace[0], &s, &e, nullptr, nullptr, nullptr, nullptr), 0);
  // Measures the span from (0, 0, 0) to (10, 10, 0), which holds whichever way the trace curve
  // runs.
  EXPECT_NEAR(Vorn::Math::distance(s, e), std::sqrt(200.0), 1e-6);
  // The lines end at x = 10 and start again at x = 30, so they form two loops; that gives no trace
  // curve and still returns 0.
  std::vector<CPROJ_project_curve_s> two = {{1, 2, a}, {1, 2, Line({30, 0, 0}, {40, 0, 0})}};
  ASSERT_EQ(CPROJ_get_trace_curves(two, trace), 0);
  EXPECT_TRUE(trace.empty());
}

}  // namespace cproj_gap_fill_test
