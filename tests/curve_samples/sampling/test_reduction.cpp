// Sample reduction: the three types, bare polylines, clearing of breaks and
// lopsided points.

#include "foundry/memory.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_data_reduction.h"

using namespace sampletest;
using SampleReduction = fixtures::MillimetrePart;

namespace {

// Entry 0 is the distance below which corner pairs merge, and entry 1 is an angle in degrees.
// Entry 4 is again 1.2 times entry 0.
const double kCriteria[6] = {0.001, 0.5, 40, 0.005, 0.0012, 45};

// n + 1 slots along a line in x, codes as given (2 by default).
curvsamp_s* line_slots(int n, std::vector<int> codes = {}) {
  SampleSpec spec;
  for (int i = 0; i <= n; ++i) spec.points.push_back({static_cast<double>(i), 0, 0});
  spec.codes = codes;
  return make_sample(spec);
}

}  // namespace

TEST_F(SampleReduction, PlainReductionLosesEveryCode) {
  SampleOwner s(line_slots(10, {0, 2, 0, 2, 1, 2, 0, 2, 2, 2, 0}));
  int corners, seam;
  // Type 0 ignores the breaks: the corners at 3 and 7 would have survived a reduction between
  // breaks. All eleven slots lie on one line, so only the ends remain, and even they change from 0
  // to 2.
  OPTCRV_curvsamp_reduction(0, kCriteria, s.s, &corners, &seam);
  ASSERT_EQ(s->last, 1);
  EXPECT_EQ(s->breaks[0], 2);
  EXPECT_EQ(s->breaks[1], 2);
  EXPECT_VEC_NEAR(s->points[1], (Point3{10, 0, 0}), 1e-9);
  s->first = 1;
  EXPECT_THROW(OPTCRV_curvsamp_reduction(0, kCriteria, s.s, &corners, &seam), Vorn::Error::Exception);
  // The start index is put back so that the next call can fail only because of its type, 3.
  s->first = 0;
  try {
    OPTCRV_curvsamp_reduction(3, kCriteria, s.s, &corners, &seam);
    ADD_FAILURE();
  } catch (const Vorn::Error::Exception& e) {
    EXPECT_EQ(e.askText(), "This input setting is not recognizable.");
    e.endHandling();
  }
}

TEST_F(SampleReduction, CloseCornerPairsMerge) {
  struct Case {
    double turn_deg;
    int last, code, corners;
  } cases[] = {{0.0, 4, 2, 0}, {30.0, 4, 0, 1}};
  // Slots 2 and 3 are 0.0005 apart, less than the 0.001 of entry 0, so they merge and the last
  // index drops from 5 to 4. Parallel tangents turn the merged slot into a regular one, code 2,
  // while a turn of 30 degrees leaves it a corner. The count covers interior corners only: it is 0
  // in the first case although both ends have code 0.
  for (const Case& c : cases) {
    SampleSpec spec;
    spec.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2.0005, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    spec.codes = {0, 2, 0, 0, 2, 0};
    const double a = c.turn_deg * kPi / 180;
    spec.d1 = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {std::cos(a), std::sin(a), 0}, {1, 0, 0}, {1, 0, 0}};
    SampleOwner s(make_sample(spec));
    int corners = -1, seam = -1;
    OPTCRV_curvsamp_reduction(1, kCriteria, s.s, &corners, &seam);
    EXPECT_EQ(s->last, c.last) << c.turn_deg;
    EXPECT_EQ(s->breaks[2], c.code) << c.turn_deg;
    EXPECT_EQ(corners, c.corners) << c.turn_deg;
    EXPECT_EQ(seam, 0);
  }
  // An angle tolerance of 0.1 tests parallelism at 0.5 degrees.
  SampleSpec spec;
  spec.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2.0005, 0, 0}, {3, 0, 0}};
  spec.codes = {0, 2, 0, 0, 0};
  // The turn of 0.3 degrees lies between the given 0.1 and the floor of 0.5. Code 2 after the
  // merge shows that the floor was used; at 0.1 the corner would have stayed.
  const double a = 0.3 * kPi / 180;
  spec.d1 = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {std::cos(a), std::sin(a), 0}, {1, 0, 0}};
  SampleOwner s(make_sample(spec));
  double tight[6] = {0.001, 0.1, 40, 0.005, 0.0012, 45};
  int corners, seam;
  OPTCRV_curvsamp_reduction(1, tight, s.s, &corners, &seam);
  EXPECT_EQ(s->breaks[2], 2);
}

TEST_F(SampleReduction, ReductionBetweenBreaksKeepsEveryCorner) {
  // A polyline along x with corners at 3 and 7: the corners stay, the
  // straight slots between them go.
  SampleSpec spec;
  for (int i = 0; i <= 10; ++i) spec.points.push_back({static_cast<double>(i), i >= 3 && i <= 7 ? 1.0 * (i == 5) : 0.0, 0});
  spec.points[5].y = 0;
  spec.points[4].y = 0;
  spec.points[6].y = 0;
  // After this and the next loop, y is 0 up to slot 3, climbs 1, 2, 3, 4 over slots 4 to 7 and
  // stays at 4, giving three straight runs.
  for (int i = 4; i <= 7; ++i) spec.points[i].y = i - 3;  // rises from the corner at 3 to 7
  for (int i = 8; i <= 10; ++i) spec.points[i].y = 4;
  spec.codes = {0, 2, 2, 0, 2, 2, 2, 0, 2, 2, 0};
  SampleOwner s(make_sample(spec));
  int corners, seam;
  OPTCRV_curvsamp_reduction(2, kCriteria, s.s, &corners, &seam);
  // Each run shrinks to its two ends, leaving slots 0, 3, 7 and 10 of the original.
  ASSERT_EQ(s->last, 3);
  EXPECT_VEC_NEAR(s->points[1], (Point3{3, 0, 0}), 1e-9);
  EXPECT_VEC_NEAR(s->points[2], (Point3{7, 4, 0}), 1e-9);
  EXPECT_EQ(s->breaks[1], 0);
  EXPECT_EQ(s->breaks[2], 0);
}

TEST_F(SampleReduction, BarePolylinesKeepTheirArrays) {
  Point3 pts[4] = {{0, 0, 0}, {1, 0.3, 0}, {2, 1, 0}, {3, 0, 0}};
  int count = 4, values[4] = {7, 8, 9, 10};
  // Starts as a non-null dummy that must never be read or freed, so that finding null afterwards
  // proves the call set it. When nothing is removed there is no map to free.
  int* kept = reinterpret_cast<int*>(1);
  int removed = -1;
  OPTCRV_reduce_curv_sample_keep_ptrs(kCriteria, &count, pts, nullptr, values, &kept, &removed);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(kept, nullptr);
  EXPECT_EQ(removed, 0);
  Point3 line[5] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  double parms[5] = {0, 1, 2, 3, 4};
  count = 5;
  int vals[5] = {0, 1, 2, 3, 4};
  OPTCRV_reduce_curv_sample_keep_ptrs(kCriteria, &count, line, parms, vals, &kept, &removed);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(removed, 3);
  // The map gives the old index of each surviving point: new slot 1 was slot 4. The values and
  // parameters are compacted in place in step with the points.
  EXPECT_EQ(kept[1], 4);
  EXPECT_EQ(vals[1], 4);
  EXPECT_EQ(parms[1], 4.0);
  SM_free(kept);
}

TEST_F(SampleReduction, RemovingBreaksKeepsOnlyTheEndsOfAnOpenSample) {
  SampleOwner open(line_slots(5, {0, 0, 1, 0, 1, 0}));
  open->points[2].y = 1;
  OPTCRV_curvsamp_remove_breaks(open.s);
  // Both corners (0) and soft breaks (1) turn into regular slots.
  for (int i = 1; i < open->last; ++i) EXPECT_EQ(open->breaks[i], 2);
  EXPECT_EQ(open->breaks[0], 0);
  SampleOwner closed(circle_sample(10, 12));
  OPTCRV_curvsamp_remove_breaks(closed.s);
  // On a closed sample the seam is no real end, so its two slots become regular as well.
  EXPECT_EQ(closed->breaks[0], 2);
  EXPECT_EQ(closed->breaks[closed->last], 2);
  EXPECT_THROW(OPTCRV_curvsamp_remove_breaks(nullptr), Vorn::Error::Exception);
}

TEST_F(SampleReduction, LopsidedSlotsGoOneAtATime) {
  // Chords of 20 and 1 at slot 1 and of 1 and 20 at slot 2 (ratio 10):
  // both lie on their neighbours' chords, but one pass takes only the first.
  SampleSpec spec;
  spec.points = {{0, 0, 0}, {20, 0, 0}, {21, 0, 0}, {41, 0, 0}};
  spec.codes = {0, 2, 2, 0};
  SampleOwner s(make_sample(spec));
  int removed = -1;
  // Both slots have a chord ratio of 20, above the limit of 10. Once slot 1 is gone, the chords at
  // the other are 21 and 20 long, so it is no longer lopsided.
  OPTCRV_curvsamp_remove_lopsided_pts(nullptr, 10.0, s.s, &removed);
  EXPECT_EQ(removed, 1);
  ASSERT_EQ(s->last, 2);
  EXPECT_VEC_NEAR(s->points[1], (Point3{21, 0, 0}), 1e-9);
  // Off the chord by more than 5 times 0.0254: it stays.
  SampleSpec bent = spec;
  // The allowance is 5 * 0.0254 = 0.127. Slot 1 lies about 0.143 from the chord of its neighbours
  // and slot 2 about 0.19, so both stay despite their ratio of about 20.
  bent.points = {{0, 0, 0}, {20, 1, 0}, {21, 1.2, 0}, {41, 1.2, 0}};
  SampleOwner b(make_sample(bent));
  OPTCRV_curvsamp_remove_lopsided_pts(nullptr, 10.0, b.s, &removed);
  EXPECT_EQ(removed, 0);
}
