// Discrete striction of rulings, slot arithmetic, flag searches and the
// sifting of rulings whose striction points fall inside.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "developable_checks.h"
#include "foundry/memory.h"
#include "sheets/developable/fit_dev.h"
#include "sheets/developable/fit_dev_module.h"

using namespace devtest;
using Vorn::Math::Point3;
using Vorn::Math::Vector3;

namespace {

// The numbers start at 9, which no check here expects, so an output the call leaves unwritten
// shows up as a mismatch.
struct Result {
  bool parallel = true, inside = true;
  Point3 point{9, 9, 9};
  double t = 9, angle = 9, distance = 9, ratio = 9;
};

// The third entry is the slack allowed beyond either end of a ruling when a foot is judged inside.
const double kTol[3] = {1e-6, 0.5, 0.1};

// The flag chooses the neighbours of the current ruling p1, d1: 1 takes the previous one p0, d0, 2
// the next one p2, d2, and 12 both. The neighbour not used may be null. A status other than the
// expected one is reported, and the result is still returned.
Result striction(int flag, const double* p0, const double* d0, const double* p1, const double* d1, double length,
                 const double* p2, const double* d2, int expected_status = 0) {
  Result r;
  EXPECT_EQ(FIT_DEV_ask_discrete_striction_1(flag, kTol, p0, d0, p1, d1, length, p2, d2, &r.parallel, &r.point, &r.t,
                                             &r.angle, &r.distance, &r.ratio, &r.inside),
            expected_status);
  return r;
}

TEST(DevStriction, ForwardBackwardAndCombinedCases) {
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, up[3] = {0, 0, 1}, y[3] = {0, 1, 0};
  // Forward: the current ruling along x against the next along y one above.
  Result f = striction(2, nullptr, nullptr, o, x, 1.0, up, y);
  // The x axis and the line along y at height 1 are nearest at the origin, a distance of 1 apart.
  // The ratio is distance over angle in degrees, 1 / 90.
  EXPECT_FALSE(f.parallel);
  EXPECT_NEAR(f.point.x, 0.0, 1e-15);
  EXPECT_NEAR(f.t, 0.0, 1e-15);
  EXPECT_NEAR(f.distance, 1.0, 1e-15);
  EXPECT_NEAR(f.angle, 90.0, 1e-12);
  EXPECT_NEAR(f.ratio, 1.0 / 90.0, 1e-15);
  EXPECT_TRUE(f.inside);
  // Backward: the same two as previous and current: the foot on the current.
  Result b = striction(1, o, x, up, y, 1.0, nullptr, nullptr);
  EXPECT_NEAR(b.point.z, 1.0, 1e-15);
  EXPECT_NEAR(b.t, 0.0, 1e-15);
  EXPECT_NEAR(b.angle, 90.0, 1e-12);
  EXPECT_NEAR(b.ratio, 1.0 / 90.0, 1e-15);
  // The backward angle is signed: 135 degrees about the normal folds to -45.
  const double back[3] = {-1, 1, 0};
  Result s = striction(1, o, x, up, back, -1.0, nullptr, nullptr);
  EXPECT_NEAR(s.angle, -45.0, 1e-9);
  // Parallel rulings: infinity stands in.
  Result p = striction(2, nullptr, nullptr, o, x, 1.0, up, x);
  EXPECT_TRUE(p.parallel);
  // The exact value 1e19 is compared, not merely something large, so code that tests for it can
  // rely on equality.
  EXPECT_EQ(p.t, 1e19);
  EXPECT_EQ(p.ratio, 1e19);
  EXPECT_EQ(p.angle, 0.0);
  EXPECT_FALSE(p.inside);
  // Inside bounds with slack m = 0.1 on a ruling of length 1.
  struct Row {
    double at;
    bool inside;
  } rows[] = {{-0.1, true}, {1.1, true}, {1.1 + 1e-9, false}, {-0.1 - 1e-9, false}, {0.5, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.at);
    // A next ruling along y through (at, 0, 1) puts the foot on the current ruling at exactly at.
    // The bounds -0.1 and 1.1 themselves still count as inside; 1e-9 further out does not.
    const double next[3] = {r.at, 0, 1};
    EXPECT_EQ(striction(2, nullptr, nullptr, o, x, 1.0, next, y).inside, r.inside);
  }
  // Combined with a parallel previous ruling: the forward results, parallel
  // false.
  const double below[3] = {0, 0, -1};
  Result c = striction(12, below, x, o, x, 1.0, up, y);
  EXPECT_FALSE(c.parallel);
  EXPECT_NEAR(c.angle, f.angle, 1e-12);
  EXPECT_NEAR(c.t, f.t, 1e-15);
  // Neither parallel: means of the two.
  const double mid[3] = {0.4, 0, -1};
  // The previous ruling alone would put the foot at 0.4 and the next at 0, so the mean is 0.2;
  // both are a distance of 1 away, so that mean stays 1.
  Result m = striction(12, mid, y, o, x, 1.0, up, y);
  EXPECT_NEAR(m.t, 0.5 * (0.4 + 0.0), 1e-12);
  EXPECT_NEAR(m.distance, 1.0, 1e-12);
  // Only messages logged after this count are searched, so an earlier one with the same text
  // cannot satisfy the check. The value 3 is refused: both neighbours are asked for with 12.
  const int from = ERROR_ask_log_count();
  striction(3, o, x, o, x, 1.0, up, y, 1);
  EXPECT_TRUE(logged_since(from, "Unrecognizable input value for back_forth_flag."));
}

TEST(DevStriction, SymmetricStatuses) {
  const double o[3] = {0, 0, 0}, x[3] = {2, 0, 0}, y[3] = {0, 3, 0};
  // Each status speaks of one ruling: 1 foot inside, -1 beyond the end, -2 before the start, -3
  // parallel, -4 coincident. In the fourth row the foot is at 2.5 on a ruling of length 2, giving
  // -1; in the last the second ruling starts at y = 0.5 and the foot is at y = 0, giving -2.
  struct Row {
    const char* what;
    double p2[3];
    const double* d2;
    int status0, status1;
  } rows[] = {{"coincident", {0, 0, 0}, x, -4, -4},
              {"parallel apart", {0, 0, 1}, x, -3, -3},
              {"crossing inside both", {1, -1, 1}, y, 1, 1},
              {"beyond the first's end", {2.5, -1, 1}, y, -1, 1},
              {"before the second's start", {1, 0.5, 1}, y, 1, -2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Lengths go in as -1 and come back as the lengths of the direction vectors, 2 for x and 3 for
    // y.
    double l1 = -1, l2 = -1;
    bool parallel = false, coincident = false, both = false;
    Point3 f1, f2;
    double t1 = 0, t2 = 0, angle = 0, distance = 0, ratio = 0;
    int status[2] = {0, 0};
    ASSERT_EQ(FIT_DEV_ask_discrete_striction_1_symmetric(kTol, o, x, &l1, r.p2, r.d2, &l2, &parallel, &coincident, &f1,
                                                         &t1, &f2, &t2, &angle, &distance, &ratio, &both, status),
              0);
    EXPECT_EQ(l1, 2.0);  // lengths written back
    EXPECT_EQ(l2, r.d2 == x ? 2.0 : 3.0);
    EXPECT_EQ(status[0], r.status0);
    EXPECT_EQ(status[1], r.status1);
    EXPECT_EQ(both, r.status0 == 1 && r.status1 == 1);
    // Selects -3 and -4, the two cases without an angle between the rulings.
    if (r.status0 < -2) {
      EXPECT_EQ(angle, 0.0);
      EXPECT_EQ(ratio, 1e19);
    }
  }
}

TEST(DevStriction, SlotsAndFlagSearch) {
  // There are five slots. On a closed directrix slot 4 repeats slot 0, so the step forward from 3
  // goes to 0 and the step back from 0 goes to 3. On an open one the step back from 0 stays at 0.
  struct Row {
    bool closed;
    int slot, next, previous;
  } rows[] = {{true, 2, 3, 1}, {false, 3, 4, 2}, {true, 3, 0, 2}, {true, 0, 1, 3}, {false, 0, 1, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.closed << " " << r.slot);
    EXPECT_EQ(FIT_DEV_ask_next_slot(5, r.closed, r.slot), r.next);
    EXPECT_EQ(FIT_DEV_ask_previous_slot(5, r.closed, r.slot), r.previous);
  }
  const bool flags[5] = {true, false, true, true, false};
  bool found = false;
  // From slot 2 the search for a false flag gives 4 with 'a' and 1 with 'b'; slot 2 itself is not
  // a candidate.
  EXPECT_EQ(FIT_DEV_ask_adjacent_wanted_value(5, flags, false, 2, 'a', false, &found), 4);
  EXPECT_TRUE(found);
  EXPECT_EQ(FIT_DEV_ask_adjacent_wanted_value(5, flags, false, 2, 'b', false, &found), 1);
  const bool none[5] = {true, true, true, true, true};
  // Without a match the slot returned is the end of the scan, 0 for 'b' and 4 for 'f'. Both are
  // valid slots, so found has to be read before the result is used.
  EXPECT_EQ(FIT_DEV_ask_adjacent_wanted_value(5, none, false, 2, 'b', false, &found), 0);
  EXPECT_FALSE(found);
  EXPECT_EQ(FIT_DEV_ask_adjacent_wanted_value(5, none, false, 2, 'f', false, &found), 4);
  EXPECT_FALSE(found);
  // Closed: the scan wraps past the repeated last slot.
  EXPECT_EQ(FIT_DEV_ask_adjacent_wanted_value(5, flags, true, 3, 'a', false, &found), 1);
  // Slot 4 holds a false flag too, but as the repeat of slot 0 it is passed over; slot 0 is true,
  // and slot 1 is the first match.
  EXPECT_TRUE(found);
}

// Rulings of a cone from five directrix points to an apex: neighbours meet
// at the apex, at the far end of each ruling, so every current ruling is
// marked; parallel rulings mark none.
TEST(DevStriction, SiftingRulingsOfAConeAndOfACylinder) {
  std::vector<Point3> points;
  std::vector<Vector3> cone, cylinder;
  // Each cone vector runs from its directrix point right to the apex, so the meeting point lies at
  // the end of the ruling, within the bounds.
  const Point3 apex{2, 1, 0};
  for (int i = 0; i < 5; ++i) {
    points.push_back(Point3{double(i), 0, 0.1 * i * i});
    cone.push_back(apex - points.back());
    cylinder.push_back(Vector3{0, 1, 0});
  }
  curvsamp_s sample{};
  sample.first = 0;
  sample.last = 4;
  // The sample only borrows the array, so points must neither grow nor go away while the sample is
  // in use.
  sample.points = points.data();
  const int range[2] = {0, 4};
  // A null pointer asks the call to allocate the flags, which the caller then frees with SM_free.
  // An array passed in is used as it is, as the later check on given shows.
  bool* flags = nullptr;
  int all_parallel = -1, failed = -1;
  EXPECT_EQ(FIT_DEV_ask_num_of_sifted_rulings(0, kTol, &sample, cone.data(), range, &flags, &all_parallel, &failed), 4);
  ASSERT_NE(flags, nullptr);
  EXPECT_EQ(all_parallel, 0);
  EXPECT_EQ(failed, 0);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(flags[i]);
  EXPECT_FALSE(flags[4]);  // the last slot is only a neighbour
  SM_free(flags);
  flags = nullptr;
  EXPECT_EQ(FIT_DEV_ask_num_of_striction_pts_falling_inside(kTol, &sample, cylinder.data(), range, &flags,
                                                            &all_parallel, &failed),
            0);
  EXPECT_EQ(all_parallel, 1);
  SM_free(flags);
  // A pre-marked slot is skipped as current and as neighbour.
  bool marked[5] = {false, true, false, false, false};
  // With slot 1 marked, the pairs are 0 with 2, 2 with 3 and 3 with 4, hence a count of 3 where
  // the full range gave 4.
  bool* given = marked;
  EXPECT_EQ(FIT_DEV_ask_num_of_striction_pts_falling_inside(kTol, &sample, cone.data(), range, &given, &all_parallel,
                                                            &failed),
            3);
  EXPECT_EQ(given, marked);
  // One slot: nothing counted, flags untouched.
  bool one[1] = {false};
  bool* single = one;
  const int same[2] = {2, 2};
  EXPECT_EQ(FIT_DEV_ask_num_of_striction_pts_falling_inside(kTol, &sample, cone.data(), same, &single, &all_parallel,
                                                            &failed),
            0);
  // With no pair to compare, all_parallel still comes back as 1; the count tells no more than that
  // nothing was found.
  EXPECT_EQ(all_parallel, 1);
  EXPECT_FALSE(one[0]);
  // Failures go on to the caller with failed set.
  struct Bad {
    const curvsamp_s* sample;
    int method;
    int range[2];
    const char* text;
  } bad[] = {{nullptr, 0, {0, 4}, "There is no discretized directrix."},
             {&sample, 1, {0, 4}, "The input value of sifting_method is unrecognizable."},
             {&sample, 0, {3, 1}, "The slot range [3, 1] is not valid."},
             {&sample, 0, {0, 5}, "The slot range [0, 5] is not valid."}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    bool* none = nullptr;
    // Reset for each row, so the 1 checked below comes from this call and not from the row before.
    failed = 0;
    EXPECT_EQ(raised_text([&] {
                FIT_DEV_ask_num_of_sifted_rulings(b.method, kTol, b.sample, cone.data(), b.range, &none,
                                                  &all_parallel, &failed);
              }),
              b.text);
    EXPECT_EQ(failed, 1);
    // The input is refused before any flags are allocated, so the caller has nothing to free after
    // a failure.
    EXPECT_EQ(none, nullptr);
  }
  // A copy with its own first and last; it shares the points, and sample keeps its range.
  curvsamp_s late = sample;
  late.first = 1;
  bool* none = nullptr;
  EXPECT_EQ(raised_text([&] {
              FIT_DEV_ask_num_of_striction_pts_falling_inside(kTol, &late, cone.data(), range, &none, &all_parallel,
                                                              &failed);
            }),
            "The first valid element of discrete directrix is not at slot zero.");
  // With last = 0 the range [0, 4] is out of bounds as well, yet the message about the single
  // point is expected: the directrix is to be checked before the range.
  late.first = 0;
  late.last = 0;
  EXPECT_EQ(raised_text([&] {
              FIT_DEV_ask_num_of_striction_pts_falling_inside(kTol, &late, cone.data(), range, &none, &all_parallel,
                                                              &failed);
            }),
            "The discrete directrix has only one point.");
}

}  // namespace
