// Base and offset samples matched in xy; runs and intervals of base slots
// out of the offset's loops.

#include <algorithm>
#include <cmath>
#include <vector>

#include "arc_splines/arc_spline_offset_loops.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "fixtures/curve_sample_fixtures.h"

using namespace sampletest;
using ArcSplineOffsetLoops = fixtures::MillimetrePart;

namespace {

// Distance tolerance, angle, correspondence tolerance.
constexpr double kLoopTols[3] = {0.01, 0.5, 0.25};

curvsamp_s* loops_line_base() {
  std::vector<Point3> p;
  for (int i = 0; i <= 10; ++i) p.push_back({double(i), 0, 0});
  SampleSpec spec;
  spec.points = p;
  return make_sample(spec);
}

// The offset at 1 on the right of the line base, pushed to 2 where its
// loop between x = 3.5 and 6.5 was trimmed away.
curvsamp_s* loops_trimmed_offset() {
  // Ten points stand against the base's eleven, so the slots of the two samples drift apart past
  // the gap: x = 9 is slot 8 here but slot 9 on the base. Slots 4 and 5 are the ends of the side
  // at distance 2.
  return make_sample({{0, -1, 0}, {1, -1, 0}, {2, -1, 0}, {3, -1, 0}, {3.5, -2, 0}, {6.5, -2, 0}, {7, -1, 0},
                      {8, -1, 0}, {9, -1, 0}, {10, -1, 0}});
}

// A circle of radius r in n slots, pushed out to r_far within 20 degrees of
// the negative x axis.
curvsamp_s* loops_circle(double r, int n, double r_far) {
  SampleSpec spec;
  for (int i = 0; i <= n; ++i) {
    // The modulo brings the last point back to angle 0, so it repeats the first one exactly; with
    // 2 * kPi the sine would leave a small gap.
    const double a = 2 * kPi * (i % n) / n;
    // The 1e-9 keeps points on the 20 degree limit inside it despite rounding: with 72 slots of 5
    // degrees, slots 32 to 40 are pushed out. Passing r_far equal to r gives a plain circle.
    const double rr = std::fabs(a - kPi) <= 20 * kPi / 180 + 1e-9 ? r_far : r;
    spec.points.push_back({rr * std::cos(a), rr * std::sin(a), 0});
  }
  return make_sample(spec);
}

// Takes over an array handed out by a call: the values are copied before the array is freed, so
// the caller must not read or free its pointer afterwards. An interval list needs twice its
// interval count as n.
std::vector<int> loops_ints(const int* p, int n) {
  std::vector<int> out(p, p + n);
  SM_free(const_cast<int*>(p));
  return out;
}

}  // namespace

TEST_F(ArcSplineOffsetLoops, BaseAndOffsetPointsCorrespond) {
  SampleOwner base(loops_line_base()), offset(loops_trimmed_offset());
  struct Case {
    bool from_base;
    // parm is read on the base when from_base is set, else on the offset; other_parm is the match
    // on the other sample. Base x = 5 falls halfway between offset slots 4 and 5, hence 4.5. For
    // -1.0 the range length 10 is added once, which gives x = 9 and offset slot 8.
    double parm;
    int refine;
    double distance;
    Point3 base_point, offset_point;
    double other_parm;
  } cases[] = {
      {true, 5.0, 0, 2.0, {5, 0, 0}, {5, -2, 0}, 4.5},
      {true, 5.0, 1, 2.0, {5, 0, 0}, {5, -2, 0}, 4.5},
      {true, 2.5, 1, 1.0, {2.5, 0, 0}, {2.5, -1, 0}, 2.5},
      {true, -1.0, 0, 1.0, {9, 0, 0}, {9, -1, 0}, 8.0},  // wrapped once
      {false, 4.5, 0, 2.0, {5, 0, 0}, {5, -2, 0}, 5.0},
      {false, 4.5, 1, 2.0, {5, 0, 0}, {5, -2, 0}, 5.0},
  };
  for (const Case& c : cases) {
    double d = -1, bp[3], op[3], other = -1;
    // The two calls take their last two outputs in opposite order: offset point then parameter
    // here, parameter then offset point in the other. Both are pointers to double, so the compiler
    // would not notice a swap.
    const int r = c.from_base ? ARC_SPLINE_correspond_base_pt_to_offset_xy(kLoopTols, 1.0, base.s, offset.s, c.parm,
                                                                           c.refine, &d, bp, op, &other)
                              : ARC_SPLINE_correspond_offset_pt_to_base_xy(kLoopTols, 1.0, base.s, offset.s, c.parm,
                                                                           c.refine, &d, bp, &other, op);
    SCOPED_TRACE(testing::Message() << c.from_base << " " << c.parm << " " << c.refine);
    ASSERT_EQ(r, 0);
    EXPECT_NEAR(d, c.distance, 1e-12);
    EXPECT_VEC_NEAR(bp, &c.base_point.x, 1e-12);
    EXPECT_VEC_NEAR(op, &c.offset_point.x, 1e-12);
    EXPECT_NEAR(other, c.other_parm, 1e-12);
  }
  // One wrap by 10 takes 25 to 15 and -15 to -5, both still outside 0 to 10, so the call refuses
  // them. d starts at -1 to show that the refusal resets it to 0.
  for (double bad : {25.0, -15.0}) {
    const int mark = ERROR_ask_log_count();
    double d = -1, bp[3], op[3], other = -1;
    EXPECT_EQ(ARC_SPLINE_correspond_base_pt_to_offset_xy(kLoopTols, 1.0, base.s, offset.s, bad, 0, &d, bp, op, &other),
              1);
    EXPECT_TRUE(logged_since(mark, "Invalid input."));
    EXPECT_EQ(d, 0.0);
  }
  double d = -1, bp[3], op[3], other = -1;
  EXPECT_EQ(ARC_SPLINE_correspond_offset_pt_to_base_xy(kLoopTols, 1.0, nullptr, offset.s, 1, 0, &d, bp, &other, op), 1);
}

TEST_F(ArcSplineOffsetLoops, RunsAndIntervalsOutOfLoopsOnAnOpenBase) {
  SampleOwner base(loops_line_base()), trimmed(loops_trimmed_offset());
  // Runs scanned either way, with and without a limit.
  struct Scan {
    // A limit of 0 means none. A start slot inside the loop is passed over in the scan direction:
    // from 4 to the right the run begins at 7, from 6 to the left at 3. Going left, first is the
    // higher slot.
    int start, max_count;
    char direction;
    int first, last, count;
  } scans[] = {
      {0, 0, 'r', 0, 3, 4}, {4, 0, 'r', 7, 10, 4}, {10, 2, 'l', 10, 9, 2}, {6, 0, 'l', 3, 0, 4}, {1, 2, 'r', 1, 2, 2},
  };
  for (const Scan& s : scans) {
    int first = -9, last = -9, count = -9;
    EXPECT_EQ(ARC_SPLINE_ask_consecutive_base_pts_out_of_loops(kLoopTols, 1.0, base.s, trimmed.s, s.start,
                                                               s.max_count, s.direction, &first, &last, &count),
              0);
    EXPECT_EQ(std::vector<int>({first, last, count}), std::vector<int>({s.first, s.last, s.count}))
        << s.start << s.direction;
  }
  int* flags = nullptr;
  int count = 0, run[2] = {0, 0};
  ASSERT_EQ(ARC_SPLINE_ask_points_free_of_loops_xy(kLoopTols, 1.0, base.s, trimmed.s, &flags, &count, run), 0);
  // A slot is free while the offset is at most 1 + 0.25 away. Slots 4 and 6 are sqrt(2), about
  // 1.41, from their nearest offset points (3, -1) and (7, -1), and slot 5 is 2 away, so these
  // three get 0.
  EXPECT_EQ(loops_ints(flags, 11), (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(count, 8);
  // Two runs of equal length: the first is the longest.
  EXPECT_EQ(std::vector<int>(run, run + 2), (std::vector<int>{0, 3}));
  int n = 0, longest = -9;
  int* intervals = nullptr;
  ASSERT_EQ(ARC_SPLINE_ask_all_intervals_of_base_pts_out_of_loops(kLoopTols, 1.0, base.s, trimmed.s, &n, &intervals,
                                                                  &longest),
            0);
  EXPECT_EQ(loops_ints(intervals, 2 * n), (std::vector<int>{0, 3, 7, 10}));
  // longest is an index into the list of intervals, not a slot; both hold four slots and the first
  // wins the tie.
  EXPECT_EQ(longest, 0);

  // An offset exactly |x| + t2 away has no loop: one interval over the
  // whole base, its last slot included.
  SampleOwner far(make_sample({{0, -1.25, 0}, {10, -1.25, 0}}));
  ASSERT_EQ(ARC_SPLINE_ask_all_intervals_of_base_pts_out_of_loops(kLoopTols, 1.0, base.s, far.s, &n, &intervals,
                                                                  &longest),
            0);
  EXPECT_EQ(loops_ints(intervals, 2 * n), (std::vector<int>{0, 10}));
  int first = -9, last = -9;
  EXPECT_EQ(ARC_SPLINE_ask_consecutive_base_pts_out_of_loops(kLoopTols, 1.0, base.s, far.s, 0, 0, 'r', &first, &last,
                                                             &count),
            0);
  EXPECT_EQ(std::vector<int>({first, last, count}), std::vector<int>({0, 10, 11}));

  // A base point nearer than |x| - t2: infeasible everywhere, nothing handed out.
  SampleOwner near(make_sample({{0, -1, 0}, {4, -1, 0}, {5, -0.5, 0}, {6, -1, 0}, {10, -1, 0}}));
  // The base point at x = 5 is only 0.5 from the offset, below 1 - 0.25 = 0.75. One such point
  // fails the whole call, although the scan starts at slot 0, where the distance is right.
  EXPECT_EQ(ARC_SPLINE_ask_consecutive_base_pts_out_of_loops(kLoopTols, 1.0, base.s, near.s, 0, 0, 'r', &first, &last,
                                                             &count),
            670509);
  // A non-null address that is no allocation, so that the null check below proves the failing call
  // wrote to flags. It must not be freed.
  flags = reinterpret_cast<int*>(&count);
  EXPECT_EQ(ARC_SPLINE_ask_points_free_of_loops_xy(kLoopTols, 1.0, base.s, near.s, &flags, &count, run), 670509);
  EXPECT_EQ(flags, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(run[0], -1);
  const int mark = ERROR_ask_log_count();
  EXPECT_EQ(ARC_SPLINE_ask_all_intervals_of_base_pts_out_of_loops(kLoopTols, 1.0, base.s, near.s, &n, &intervals,
                                                                  &longest),
            670509);
  EXPECT_TRUE(logged_since(mark, "The offset distance is too long, and no feasible offset was found."));
  EXPECT_EQ(intervals, nullptr);
  EXPECT_EQ(n, 0);
  // A missing sample.
  EXPECT_EQ(ARC_SPLINE_ask_all_intervals_of_base_pts_out_of_loops(kLoopTols, 1.0, nullptr, near.s, &n, &intervals,
                                                                  &longest),
            670156);
  EXPECT_EQ(ARC_SPLINE_ask_points_free_of_loops_xy(kLoopTols, 1.0, base.s, nullptr, &flags, &count, run), 670156);
}

TEST_F(ArcSplineOffsetLoops, IntervalsOutOfLoopsOnAClosedBase) {
  SampleOwner base(loops_circle(10, 12, 10));
  // No loop: the whole base without its closing slot.
  SampleOwner round(loops_circle(11, 72, 11));
  int n = 0, longest = -9, count = 0, run[2];
  int* intervals = nullptr;
  int* flags = nullptr;
  ASSERT_EQ(ARC_SPLINE_ask_all_intervals_of_base_pts_out_of_loops(kLoopTols, 1.0, base.s, round.s, &n, &intervals,
                                                                  &longest),
            0);
  EXPECT_EQ(loops_ints(intervals, 2 * n), (std::vector<int>{0, 11}));
  ASSERT_EQ(ARC_SPLINE_ask_points_free_of_loops_xy(kLoopTols, 1.0, base.s, round.s, &flags, &count, run), 0);
  SM_free(flags);
  // The base has 13 slots, but slot 12 repeats slot 0 and is not counted.
  EXPECT_EQ(count, 12);
  EXPECT_EQ(std::vector<int>(run, run + 2), (std::vector<int>{0, 11}));
  // A loop at slot 6: one interval across the seam.
  SampleOwner trimmed(loops_circle(11, 72, 13));
  ASSERT_EQ(ARC_SPLINE_ask_all_intervals_of_base_pts_out_of_loops(kLoopTols, 1.0, base.s, trimmed.s, &n, &intervals,
                                                                  &longest),
            0);
  // A first slot above the last one marks an interval across the seam: 7 to 11, then 0 to 5.
  EXPECT_EQ(loops_ints(intervals, 2 * n), (std::vector<int>{7, 5}));
  EXPECT_EQ(longest, 0);
  // The flags' runs are not joined across the seam; a scan across it
  // reports the closing slot as slot 0.
  ASSERT_EQ(ARC_SPLINE_ask_points_free_of_loops_xy(kLoopTols, 1.0, base.s, trimmed.s, &flags, &count, run), 0);
  EXPECT_EQ(loops_ints(flags, 13), (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(count, 11);
  // Slots 0 to 5 make a run of six, slots 7 to 11 only one of five.
  EXPECT_EQ(std::vector<int>(run, run + 2), (std::vector<int>{0, 5}));
  int first = -9, last = -9;
  ASSERT_EQ(ARC_SPLINE_ask_consecutive_base_pts_out_of_loops(kLoopTols, 1.0, base.s, trimmed.s, 8, 5, 'r', &first,
                                                             &last, &count),
            0);
  EXPECT_EQ(std::vector<int>({first, last, count}), std::vector<int>({8, 0, 5}));
  ASSERT_EQ(ARC_SPLINE_ask_consecutive_base_pts_out_of_loops(kLoopTols, 1.0, base.s, trimmed.s, 2, 0, 'l', &first,
                                                             &last, &count),
            0);
  // Leftwards the scan takes 2, 1, 0 and then 11 down to 7, eight slots, until the loop at slot 6
  // stops it.
  EXPECT_EQ(std::vector<int>({first, last, count}), std::vector<int>({2, 7, 8}));
}

TEST_F(ArcSplineOffsetLoops, AnIntervalAtTheClosingSlotAlone) {
  // The offset keeps its distance only within 20 degrees of the closing
  // point: slot 0 alone is out of loops, and stays an interval although no
  // run across the seam takes it up.
  SampleOwner base(loops_circle(10, 12, 10));
  SampleSpec spec;
  for (int i = 0; i <= 72; ++i) {
    // off is the angle to the closing point the shorter way round, so the near stretch covers both
    // sides of the seam. Base slots 1 and 11, at 30 degrees, are about 2.08 from the offset,
    // beyond the limit of 1.25.
    const double a = 2 * kPi * (i % 72) / 72, off = std::min(a, 2 * kPi - a);
    const double r = off <= 20 * kPi / 180 + 1e-9 ? 11 : 13;
    spec.points.push_back({r * std::cos(a), r * std::sin(a), 0});
  }
  SampleOwner offset(make_sample(spec));
  int n = 0, longest = -9;
  int* intervals = nullptr;
  ASSERT_EQ(ARC_SPLINE_ask_all_intervals_of_base_pts_out_of_loops(kLoopTols, 1.0, base.s, offset.s, &n, &intervals,
                                                                  &longest),
            0);
  EXPECT_EQ(loops_ints(intervals, 2 * n), (std::vector<int>{0, 0}));
  EXPECT_EQ(longest, 0);
}

TEST_F(ArcSplineOffsetLoops, SlotPositionsInIntervals) {
  struct Case {
    // Slot a is placed in the interval from b to c: 1 is strictly inside, 11 the start, 12 the
    // end, 0 outside. n is the slot count of a closed base, or 0 for no wrapping. With n = 12 the
    // interval 10 to 2 holds 11, 12, 0 and 1 inside, but -1 is not taken as 11. With n = 0 the
    // interval 5 to 2 leaves slot 1 outside.
    int a, b, c, n, position;
  } cases[] = {
      {3, 2, 5, 0, 1},    {2, 2, 5, 0, 11},   {5, 2, 5, 0, 12},  {6, 2, 5, 0, 0},    {1, 5, 2, 0, 0},
      {3, 2, 5, 12, 1},   {0, 10, 2, 12, 1},  {12, 10, 2, 12, 1}, {11, 10, 2, 12, 1}, {1, 10, 2, 12, 1},
      {2, 10, 2, 12, 12}, {10, 10, 2, 12, 11}, {5, 10, 2, 12, 0}, {-1, 10, 2, 12, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ARC_SPLINE_ask_slot_position_in_interval(c.a, c.b, c.c, c.n), c.position)
        << c.a << " " << c.b << " " << c.c << " " << c.n;
}
