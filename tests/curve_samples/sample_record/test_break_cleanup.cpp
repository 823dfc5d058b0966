// Clean-up around breaks: crowding slots, fake double corners, doubling.

#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_data_reduction.h"
#include "reckon/entity.h"

using namespace sampletest;
using SampleBreakCleanup = fixtures::MillimetrePart;

// Slots 2, 3, 5, 6 and 7 sit at most 0.03 from the break at x = 2, while slots 1 and 8 are a full
// unit away.
TEST_F(SampleBreakCleanup, CrowdingSlotsAroundABreakGo) {
  // A break at slot 4 with three slots on each side within 0.03.
  SampleSpec spec;
  spec.points = {{0, 0, 0}, {1, 0, 0}, {1.97, 0, 0}, {1.98, 0, 0}, {2, 0, 0}, {2.01, 0, 0}, {2.02, 0, 0}, {2.03, 0, 0},
                 {3, 0, 0}};
  spec.codes = {0, 2, 2, 0, 1, 2, 2, 2, 0};
  const double tols[5] = {0.001, 0.5, 40, 0.025, 0.0012};
  // The call removes slots in place, so each mode starts from a fresh sample. Last drops from 8 to
  // 3 in mode 0 and to 4 in mode 1.
  for (int mode : {0, 1}) {
    SampleOwner s(make_sample(spec));
    int removed = -1;
    EXPECT_EQ(OPTCRV_curvsamp_remove_pts_in_neighborhood(tols, 4, mode, s.s, &removed), 0);
    EXPECT_EQ(removed, mode == 0 ? 5 : 4) << mode;  // mode 1 keeps the corner at slot 3
    EXPECT_EQ(s->last, 8 - removed);
  }
  SampleOwner s(make_sample(spec));
  int removed = -1;
  // Slot 40 lies beyond last = 8 and is refused with 1.
  EXPECT_EQ(OPTCRV_curvsamp_remove_pts_in_neighborhood(tols, 40, 0, s.s, &removed), 1);
  EXPECT_EQ(OPTCRV_curvsamp_clean_neighborhoods_of_pts(tols, 1, 10, s.s, &removed), 0);
  EXPECT_GT(removed, 0);
}

// Slots 2 and 3 coincide and both carry code 0. With equal tangents they merge into one slot that
// goes back to code 2, so last falls from 4 to 3; a turn of 10 degrees between them is a real
// corner and both stay.
TEST_F(SampleBreakCleanup, FakeDoubleCornersMerge) {
  const double tols[3] = {0.001, 0.5, 2.0};
  struct Case {
    double turn_deg;
    int last;
  } cases[] = {{0.0, 3}, {10.0, 4}};
  for (const Case& c : cases) {
    SampleSpec spec;
    spec.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    spec.codes = {0, 2, 0, 0, 0};
    const double a = c.turn_deg * kPi / 180;
    spec.d1 = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {std::cos(a), std::sin(a), 0}, {1, 0, 0}};
    SampleOwner s(make_sample(spec));
    int removed = -1;
    EXPECT_EQ(OPTCRV_curvsamp_remove_fake_double_corners(tols, s.s, &removed), 0);
    EXPECT_EQ(s->last, c.last) << c.turn_deg;
    if (c.last == 3) {
      EXPECT_EQ(s->breaks[2], 2);
    }
  }
}

// The sample is an L with its corner at slot 2, whose stored tangent (1, 1, 0) fits neither leg.
// Doubling must replace it by one tangent per side.
TEST_F(SampleBreakCleanup, BreaksAreDoubledOnceWithTheirSidedTangents) {
  SampleSpec spec;
  spec.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}};
  spec.codes = {0, 2, 0, 2, 0};
  spec.d1 = {{1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 0}};
  spec.deriv_order = 2;
  SampleOwner s(make_sample(spec));
  const double tols[2] = {0.001, 0.5};
  OPTCRV_curvsamp_repeat_breaks(nullptr, tols, 10, s.s);
  ASSERT_EQ(s->last, 5);
  EXPECT_VEC_NEAR(s->points[2], (Point3{2, 0, 0}), 1e-9);
  EXPECT_VEC_NEAR(s->points[3], (Point3{2, 0, 0}), 1e-9);
  EXPECT_NEAR(s->d1[2].x, 1, 1e-12);  // the left parabola runs along x
  EXPECT_NEAR(s->d1[2].y, 0, 1e-12);
  EXPECT_NEAR(s->d1[3].y, 1, 1e-12);  // the right one along y
  // A second call finds the coincident pair and must not add a third slot.
  OPTCRV_curvsamp_repeat_breaks(nullptr, tols, 10, s.s);
  EXPECT_EQ(s->last, 5);  // already doubled
  // With the logical request off and no curve, the slot is copied as it is.
  EVM_TEST_set_logical_req(true, false);
  SampleOwner t(make_sample(spec));
  OPTCRV_curvsamp_repeat_breaks(nullptr, tols, 0, t.s);
  EXPECT_EQ(t->last, 5);
  // The copy keeps the stored (1, 1, 0), so x is 1 here, where the fitted right-hand tangent above
  // runs along y.
  EXPECT_NEAR(t->d1[3].x, 1, 1e-12);
  // The forced request outlives the sample, so it is cleared before anything else runs.
  EVM_TEST_clear_reqs();
  const double increasing[3] = {0, 1, 2}, repeated[3] = {0, 1, 1};
  EXPECT_TRUE(OPTCRV__parms_are_distinct(3, increasing));
  EXPECT_FALSE(OPTCRV__parms_are_distinct(3, repeated));
}
