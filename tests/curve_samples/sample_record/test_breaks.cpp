// Closure, end codes, corners and break lists of samples.

#include "foundry/memory.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_breaks.h"

using namespace sampletest;
using SampleBreaks = fixtures::MillimetrePart;

namespace {

// The closed unit square with end tangents at the given angle (degrees)
// and codes 2 at its ends.
curvsamp_s* square_with_tangents(double end_angle) {
  SampleSpec spec;
  // The last point is 1e-4 off the first, inside the 0.001 that the end continuity test passes, so
  // the loop counts as closed without being exactly so.
  spec.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1e-4, 0, 0}};
  spec.codes = {2, 0, 0, 0, 2};
  const double a = end_angle * kPi / 180;
  // Only the last tangent turns. At 0 degrees it equals the first one and the seam is smooth; at
  // 90 degrees it is (0, 1, 0) and the seam is a corner.
  spec.d1 = {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {std::cos(a), std::sin(a), 0}};
  return make_sample(spec);
}

}  // namespace

// The return value tells closed (1) from open (0), and the corner flag is separate from it. Both
// ends of a closed sample get the same code: 1 for a smooth seam, 0 for a kinked one.
TEST_F(SampleBreaks, EndContinuityOfClosedAndOpenSamples) {
  const double tols[2] = {0.001, 0.5};
  struct Case {
    double angle;
    int code, corner;
  } cases[] = {{0.0, 1, 0}, {90.0, 0, 1}};
  for (const Case& c : cases) {
    SampleOwner s(square_with_tangents(c.angle));
    int corner = -1;
    EXPECT_EQ(OPTCRV_curvsamp_end_continuity(tols, s.s, &corner), 1);
    EXPECT_EQ(s->breaks[0], c.code) << c.angle;
    EXPECT_EQ(s->breaks[4], c.code) << c.angle;
    EXPECT_EQ(corner, c.corner) << c.angle;
    // The closure test snapped the last point onto the first either way.
    EXPECT_EQ(s->points[4].x, 0.0);
  }
  SampleOwner open(make_sample({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}));
  // Ends are set to 2 first so that the 0 written by the call can be seen.
  open->breaks[0] = open->breaks[2] = 2;
  int corner;
  EXPECT_EQ(OPTCRV_curvsamp_end_continuity(tols, open.s, &corner), 0);
  EXPECT_EQ(open->breaks[0], 0);
  EXPECT_EQ(open->breaks[2], 0);
  // Asking for corners also writes to the sample: the ends of an open one are put back to 0, yet
  // they do not count as corners, so the result is 0.
  open->breaks[0] = open->breaks[2] = 2;
  EXPECT_EQ(OPTCRV_curvsamp_has_corners(open.s), 0);
  EXPECT_EQ(open->breaks[0], 0);
}

TEST_F(SampleBreaks, CornerCountsAndTheNearestCorners) {
  SampleOwner sq(square_with_tangents(90.0));
  // Both ends are stored with code 2, so the fourth corner comes from the turn at the seam and not
  // from the stored codes.
  EXPECT_EQ(OPTCRV_curvsamp_has_corners(sq.s), 4);  // three inside, one at the seam
  SampleSpec spec;
  for (int i = 0; i < 10; ++i) spec.points.push_back({static_cast<double>(i), 0, 0});
  spec.codes.assign(10, 2);
  SampleOwner open(make_sample(spec));
  struct Case {
    int end_code;
    int ends_used;
  } cases[] = {{2, 12}, {0, 0}};
  // No slot inside is a corner, so the search from slot 5 runs out to slots 0 and 9, which are 5
  // and 4 away along the chords. The last output tells ends that merely stopped the search (code
  // 2, giving 12) from ends that are corners themselves (code 0, giving 0).
  for (const Case& c : cases) {
    open->breaks[0] = open->breaks[9] = c.end_code;
    int slot = 5, left, right, used;
    double ll, rl;
    OPTCRV_curvsamp_adj_corners(open.s, nullptr, 0.01, &slot, &left, &ll, &right, &rl, &used);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 9);
    EXPECT_EQ(used, c.ends_used);
    EXPECT_DOUBLE_EQ(ll, 5.0);
    EXPECT_DOUBLE_EQ(rl, 4.0);
  }
  // From a point: it takes the slot of the nearer parameter.
  open->breaks[3] = 0;
  // The point projects between slots 6 and 7 and 6.8 is nearer to 7. The left search from there
  // now stops at the new corner in slot 3 instead of running to slot 0.
  Point3 p{6.8, 0.1, 0};
  int slot = -1, left, right, used;
  double ll, rl;
  OPTCRV_curvsamp_adj_corners(open.s, &p, 0.01, &slot, &left, &ll, &right, &rl, &used);
  EXPECT_EQ(slot, 7);
  EXPECT_EQ(left, 3);
  // Without a point to locate, the slot must be a valid index; -1 raises.
  int no_slot = -1;
  EXPECT_THROW(OPTCRV_curvsamp_adj_corners(open.s, nullptr, 0.01, &no_slot, &left, &ll, &right, &rl, &used),
               Vorn::Error::Exception);
}

TEST_F(SampleBreaks, AdjacentBreaksAndBreaksInARange) {
  SampleSpec spec;
  spec.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};
  spec.codes = {0, 2, 1, 2, 2, 0};
  SampleOwner s(make_sample(spec));
  int b, code;
  // At slot 0 there is nothing further left, so the end itself is the answer.
  OPTCRV_curvsamp_ask_adjacent_break(s.s, 'l', 0, &b, &code);
  EXPECT_EQ(b, 0);
  // From slot 4 the walk passes slot 3 (code 2) and stops at slot 2, since a soft break with code
  // 1 counts as well as a corner.
  OPTCRV_curvsamp_ask_adjacent_break(s.s, 'l', 4, &b, &code);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(code, 1);
  OPTCRV_curvsamp_ask_adjacent_break(s.s, 'r', 3, &b, &code);
  EXPECT_EQ(b, 5);
  int count;
  // Kind 0 counts the corners at slots 0 and 5, kind 1 the soft break at slot 2, and kind 10 both
  // sorts, 2 + 1 = 3. An unknown kind such as 7 counts nothing and does not raise.
  for (auto [kind, want] : {std::pair{0, 2}, {1, 1}, {10, 3}, {7, 0}}) {
    OPTCRV_curvsamp_ask_for_breaks_in_range(s.s, kind, 0, 5, &count);
    EXPECT_EQ(count, want) << kind;
  }
  // The range is inclusive, so 6 is already past the last slot 5.
  EXPECT_THROW(OPTCRV_curvsamp_ask_for_breaks_in_range(s.s, 0, 0, 6, &count), Vorn::Error::Exception);
}

TEST_F(SampleBreaks, BreakListsOfCodeArrays) {
  const int codes[5] = {0, 2, 1, 2, 0};
  struct Case {
    int kind;
    std::vector<int> slots;
  } cases[] = {{1, {0, 2, 4}}, {10, {0, 2, 4}}, {0, {0, 4}}};
  // Ends are listed whatever the kind: kind 1 returns slots 0 and 4 although their code is 0. The
  // list is allocated by the call and freed by the caller.
  for (const Case& c : cases) {
    int count = 0, *slots = nullptr;
    OPTCRV_curvsamp_ask_break_slots_with_ends(5, codes, c.kind, &count, &slots);
    ASSERT_EQ(count, static_cast<int>(c.slots.size()));
    for (int i = 0; i < count; ++i) EXPECT_EQ(slots[i], c.slots[i]);
    SM_free(slots);
  }
  // Only slot 2 counts here, because the ends are left out.
  EXPECT_EQ(OPTCRV_curvsamp_ask_num_of_interior_breaks(5, codes, 10), 1);
  const Point3 pts[5] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  int count;
  Point3* bp = nullptr;
  OPTCRV_curvsamp_extract_interior_breaks_3d_pts(5, pts, codes, 1, &count, &bp);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(bp[0].x, 2.0);
  SM_free(bp);
  // The pointer still holds the freed address, so the null check shows that the call resets it
  // when it finds no break.
  OPTCRV_curvsamp_extract_interior_breaks_3d_pts(5, pts, codes, 0, &count, &bp);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(bp, nullptr);
}

TEST_F(SampleBreaks, SlotIsACornerWhereTheChordsOrTheCurveKink) {
  // The chords turn by 90 degrees at slot 1 and by about 89 degrees at slot 2.
  SampleOwner s(make_sample({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1.02, 0}}));
  const double tols[3] = {0.001, 0.5, 15.0};
  EXPECT_TRUE(OPTCRV_curvsamp_ask_is_slot_a_corner(nullptr, nullptr, tols, s.s, 1));
  EXPECT_FALSE(OPTCRV_curvsamp_ask_is_slot_a_corner(nullptr, nullptr, tols, s.s, 0));  // an end of an open sample
  EXPECT_TRUE(OPTCRV_curvsamp_ask_is_slot_a_corner(nullptr, nullptr, tols, s.s, 2));
  // With the curve its sided tangents decide: this polyline kinks at slot 1.
  CurveOwner c(bcurve(2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1.02, 0}}, {1.0 / 3, 2.0 / 3}));
  // The parameters must be the curve's own knots. At a value inside a segment both sided tangents
  // would agree and the kink would be missed.
  s->parms[0] = 0, s->parms[1] = 1.0 / 3, s->parms[2] = 2.0 / 3, s->parms[3] = 1;
  EXPECT_TRUE(OPTCRV_curvsamp_ask_is_slot_a_corner(c.get(), nullptr, tols, s.s, 1));
  // The chords turn by only about 0.06 degrees here, which is no corner.
  SampleOwner straight(make_sample({{0, 0, 0}, {1, 0, 0}, {2, 0.001, 0}}));
  EXPECT_FALSE(OPTCRV_curvsamp_ask_is_slot_a_corner(nullptr, nullptr, tols, straight.s, 1));
}

// Slot 2 ends the straight and keeps code 1. Slot 1 lies within it and slot 3 is outside it, so
// both become 2.
TEST_F(SampleBreaks, SoftBreaksThatEndNoStraightGoRegular) {
  SampleSpec spec;
  spec.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}};
  spec.codes = {0, 1, 1, 1, 0};
  SampleOwner s(make_sample(spec));
  const int stretches[2] = {0, 2};  // the straight from slot 0 to slot 2
  int count = 1;
  // The cast only satisfies the parameter type. The count is of straights, each taking two entries
  // in the list.
  int* list = const_cast<int*>(stretches);
  const double tols[2] = {0.001, 0.5};
  EXPECT_EQ(OPTCRV_curvsamp_remove_c1_pts_not_ends_of_strts(tols, 0, s.s, 0, &count, &list), 0);
  EXPECT_EQ(s->breaks[1], 2);
  EXPECT_EQ(s->breaks[2], 1);
  EXPECT_EQ(s->breaks[3], 2);
  EXPECT_EQ(list, stretches);  // a list passed in stays the caller's
}

TEST_F(SampleBreaks, WeakerOfTwoCloseCornersByTheirTurns) {
  // Kinks of 63.4 degrees at slot 1 and 51.5 degrees at slot 2, 1.118 apart.
  const std::vector<Point3> poles = {{0, 0, 0}, {10, 0, 0}, {10.5, 1, 0}, {20, 3, 0}, {30, 3, 0}};
  CurveOwner c(bcurve(2, poles));
  SampleOwner s(polyline_sample(poles, {0, 0, 0, 2, 0}));
  struct Case {
    int slot;
    double near_length;
    bool weaker;
  };
  // The close corners are 1.118 apart, so a length of 2.0 makes them neighbours and 1.0 does not.
  // At 20.0 the slots next to 3 and 0 are within reach too (9.7 and 10 away), so those two cases
  // fail only for the code 2 and for being an end.
  const Case cases[] = {
      {2, 2.0, true},   // turns less than its close left neighbour
      {1, 2.0, false},  // turns more than its close right neighbour
      {2, 1.0, false},  // the neighbour is not close
      {3, 20.0, false}, // no corner
      {0, 20.0, false}, // an end
  };
  for (const Case& k : cases)
    EXPECT_EQ(OPTCRV_curvsamp_is_weaker_double_corner(c.get(), k.near_length, 0.001, k.slot, s.s), k.weaker)
        << k.slot << " " << k.near_length;
  // Two turns of at most 15 degrees are both kept.
  CurveOwner gentle(bcurve(2, {{0, 0, 0}, {10, 0, 0}, {11, 0.1, 0}, {20, 0.1, 0}, {30, 0.1, 0}}));
  // Only the curve differs from the first case above: it turns by about 5.7 degrees at each of the
  // two kinks.
  EXPECT_FALSE(OPTCRV_curvsamp_is_weaker_double_corner(gentle.get(), 2.0, 0.001, 2, s.s));
}

TEST_F(SampleBreaks, FullPeriodOfPeriodicCurvesOnly) {
  CurveOwner circle(arc_curve(2.0, 0, 2 * kPi));
  CurveOwner line(line_curve({0, 0, 0}, {1, 0, 0}));
  double lim[2];
  ASSERT_EQ(EVC_ask_curve_limits(circle.get(), lim), 0);
  ASSERT_TRUE(EVC_is_curve_periodic(circle.get()));
  EXPECT_EQ(OPTCRV_is_full_period(circle.get(), lim[0], lim[1]), 1);
  // Ends that miss the period by 1e-11 each still count as full; being 0.1 short does not.
  EXPECT_EQ(OPTCRV_is_full_period(circle.get(), lim[0] + 1e-11, lim[1] - 1e-11), 1);
  EXPECT_EQ(OPTCRV_is_full_period(circle.get(), lim[0], lim[1] - 0.1), 0);
  // Equal limits meet at the same point of the circle but span nothing, so they are no period.
  EXPECT_EQ(OPTCRV_is_full_period(circle.get(), lim[0], lim[0]), 0);
  ASSERT_EQ(EVC_ask_curve_limits(line.get(), lim), 0);
  // A line covered from limit to limit has no period to fill.
  EXPECT_EQ(OPTCRV_is_full_period(line.get(), lim[0], lim[1]), 0);
}
