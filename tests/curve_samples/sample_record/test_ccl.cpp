// Chord lengths, walks, neighbours and location on small samples.

#include "foundry/errors.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_ccl.h"

using namespace sampletest;
using SampleChordLengths = fixtures::MillimetrePart;

namespace {

// Nine slots on a closed octagon-like loop (slot 8 on slot 0).
curvsamp_s* closed_nine() {
  SampleSpec spec;
  for (int i = 0; i <= 8; ++i) {
    // The index is taken modulo 8 so that slot 8 gets exactly the coordinates of slot 0; the sine
    // of a computed 2 pi would be slightly off zero.
    const double a = 2 * kPi * (i % 8) / 8;
    spec.points.push_back({std::cos(a), std::sin(a), 0});
  }
  return make_sample(spec);
}

// Unit spacing makes chord length equal to the slot index.
curvsamp_s* open_nine() {
  SampleSpec spec;
  for (int i = 0; i <= 8; ++i) spec.points.push_back({static_cast<double>(i), 0, 0});
  return make_sample(spec);
}

}  // namespace

TEST_F(SampleChordLengths, ChordLengthsOnTheSquare) {
  SampleOwner sq(unit_square());
  struct Case {
    int i1, i2;
    double length;
  } cases[] = {{0, 3, 3}, {3, 1, 2}, {-5, 99, 4}, {2, 2, 0}, {4, 0, 0}};
  // A start after the end goes through the seam: 3 to 4, then 0 to 1, gives 2. Indices outside 0
  // to 4 are clamped, so -5 to 99 is the whole perimeter of 4. From 4 to 0 is no distance, as both
  // are the seam point.
  for (const Case& c : cases) {
    double l = -1;
    OPTCRV_curvsamp_ccl(c.i1, c.i2, sq.s, &l);
    EXPECT_DOUBLE_EQ(l, c.length) << c.i1 << " " << c.i2;
  }
  // The limit is inclusive.
  EXPECT_TRUE(OPTCRV_curvsamp_is_within_length(sq.s, 4.0));
  EXPECT_FALSE(OPTCRV_curvsamp_is_within_length(sq.s, 3.99));
}

TEST_F(SampleChordLengths, AdvancingAndSteppingBack) {
  SampleOwner sq(unit_square());
  // The tolerance decides whether the next slot may overshoot. For 1.5 from slot 0, slot 2 at
  // length 2 is out of reach with 1.5 + 0.1 but within 1.5 + 0.6. A distance above the perimeter
  // of 4 does not go round again: it stops one slot short of the start, after a length of 3.
  struct Case {
    bool forward;
    int start;
    double dist, tol;
    int slot;
    double length;
  } cases[] = {
      {true, 0, 1.5, 0.1, 1, 1},  {true, 0, 1.5, 0.6, 2, 2},
      {true, 1, 5.5, 0.1, 0, 3},  // wraps past its start: the slot before it
      {true, 0, 5.5, 0.1, 3, 3},  // from the first slot the slot before is 3, not -1
      {false, 3, 1.5, 0.1, 2, 1}, {false, 2, 9.0, 0.1, 0, 2},  // stepping back never wraps
  };
  for (const Case& c : cases) {
    int slot = -9;
    double length = -1;
    if (c.forward)
      OPTCRV_curvsamp_advance_by_ccl(sq.s, c.start, c.dist, c.tol, &slot, &length);
    else
      OPTCRV_curvsamp_step_back_by_ccl(sq.s, c.start, c.dist, c.tol, &slot, &length);
    EXPECT_EQ(slot, c.slot) << c.forward << " " << c.start << " " << c.dist;
    EXPECT_DOUBLE_EQ(length, c.length) << c.forward << " " << c.start << " " << c.dist;
  }
  int slot;
  double length;
  // The square's last slot is 4, so a start of 5 raises.
  EXPECT_THROW(OPTCRV_curvsamp_advance_by_ccl(sq.s, 5, 1, 0.1, &slot, &length), Vorn::Error::Exception);
}

TEST_F(SampleChordLengths, NeighboursWrapModuloTheLoop) {
  SampleOwner closed(closed_nine()), open(open_nine());
  // Slots 0 and 8 are one point, so the loop counts modulo 8: from slot 1, three back is -2, which
  // is slot 6, and ten ahead is 11, which is slot 3. An open sample clamps at its ends instead.
  struct Case {
    bool closed;
    int slot, back, ahead, left, right;
  } cases[] = {
      {true, 0, 1, 1, 7, 1}, {true, 8, 1, 1, 7, 1}, {true, 1, 3, 10, 6, 3},  // steps beyond the loop
      {false, 0, 1, 1, 0, 1}, {false, 8, 2, 2, 6, 8},
  };
  for (const Case& c : cases) {
    int l = -9, r = -9;
    OPTCRV_curvsamp_ask_adjacent_slots(c.slot, c.back, c.ahead, c.closed ? closed.s : open.s, &l, &r);
    EXPECT_EQ(l, c.left) << c.closed << " " << c.slot;
    EXPECT_EQ(r, c.right) << c.closed << " " << c.slot;
  }
  // A closed sample that does not start at slot 0 wraps within its slots.
  closed->first = 0;
  OPTCRV_curvsamp_remove_slots(0, 0, closed.s);  // slots 0..7: the loop is open now
  int l, r;
  // With the old slot 0 gone the ends no longer coincide, so a step left of slot 0 stays there.
  OPTCRV_curvsamp_ask_adjacent_slots(0, 1, 1, closed.s, &l, &r);
  EXPECT_EQ(l, 0);
  // A range that runs backwards passes through the seam, and slots 8 and 0 count once: 6, 7, 8, 1,
  // 2 make 5. This is index arithmetic only, as the sample used is open.
  EXPECT_EQ(OPTCRV_curvsamp_ask_num_of_slots_in_range(open.s, 6, 2), 3 + 8 - 6);
  EXPECT_EQ(OPTCRV_curvsamp_ask_num_of_slots_in_range(open.s, 2, 6), 5);
}

TEST_F(SampleChordLengths, ChordsToNeighboursAndWalks) {
  SampleOwner sq(unit_square());
  Vector3 u;
  int adj;
  // With a first argument of 0 there is no step across the seam, so slot 0 has no left neighbour
  // and both results are -1. With 1 the neighbour is slot 3, because slot 4 lies on slot 0 and
  // would give a chord of no length.
  EXPECT_EQ(OPTCRV_curvsamp_ask_chord_to_adjacent_slot(0, 'l', 0, sq.s, &u, &adj), -1.0);
  EXPECT_EQ(adj, -1);
  EXPECT_DOUBLE_EQ(OPTCRV_curvsamp_ask_chord_to_adjacent_slot(1, 'l', 0, sq.s, &u, &adj), 1.0);
  EXPECT_EQ(adj, 3);
  const double down[3] = {0, -1, 0};
  EXPECT_VEC_NEAR(&u.x, down, 1e-9);
  int slot, end;
  double fraction;
  // A position is a slot plus a fraction of the span after it. Starting at 0.5 and going 2.0 right
  // gives 2.5, slot 2 and half a span.
  OPTCRV_curvsamp_walk_by_ccl(0, 'r', 0, 0.5, 2.0, sq.s, &slot, &fraction, &end);
  EXPECT_EQ(slot, 2);
  EXPECT_DOUBLE_EQ(fraction, 0.5);
  EXPECT_EQ(end, 0);
  // Going left, the fraction still counts from the lower slot: 3.25 - 1.0 = 2.25.
  OPTCRV_curvsamp_walk_by_ccl(0, 'l', 3, 0.25, 1.0, sq.s, &slot, &fraction, &end);
  EXPECT_EQ(slot, 2);
  EXPECT_DOUBLE_EQ(fraction, 0.25);
  // Only 2 of the 10 units are left before slot 4, so the walk stops there and sets the end flag.
  OPTCRV_curvsamp_walk_by_ccl(0, 'r', 2, 0.0, 10.0, sq.s, &slot, &fraction, &end);
  EXPECT_EQ(slot, 4);
  EXPECT_EQ(end, 1);
  // A span of no length: the walk keeps going without dividing by zero.
  SampleOwner twice(make_sample({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}));
  // The first span uses up none of the 0.5, whatever the starting fraction, so all of it is spent
  // in the span after slot 1.
  OPTCRV_curvsamp_walk_by_ccl(0, 'r', 0, 0.3, 0.5, twice.s, &slot, &fraction, &end);
  EXPECT_EQ(slot, 1);
  EXPECT_DOUBLE_EQ(fraction, 0.5);
}

TEST_F(SampleChordLengths, ParameterBoundsAndReparametrisation) {
  SampleSpec spec;
  spec.points = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {6, 4, 0}};
  spec.parms = {10, 11, 12, 13};
  spec.d1 = {{2, 0, 0}, {0, 5, 0}, {0, 0, 0}, {1, 1, 0}};
  SampleOwner s(make_sample(spec));
  double b[2];
  // The bounds lie the given number of slots to either side, clamped to the sample. Slot 1 with 2
  // steps reaches slots 0 and 3, slot 3 with 1 step reaches slot 2 and stays at 3.
  OPTCRV_curvsamp_ask_slot_parm_bounds(s.s, 1, 2, b);
  EXPECT_EQ(b[0], 10);
  EXPECT_EQ(b[1], 13);
  OPTCRV_curvsamp_ask_slot_parm_bounds(s.s, 3, 1, b);
  EXPECT_EQ(b[0], 12);
  EXPECT_EQ(b[1], 13);
  // The chords 3, 4 and 3 add up to a last parameter of 10. Tangents are scaled to unit length to
  // match, so (0, 5, 0) becomes (0, 1, 0).
  OPTCRV_curvsamp_reparametrize_with_ccl(s.s);
  EXPECT_EQ(s->parms[0], 0);
  EXPECT_DOUBLE_EQ(s->parms[3], 10);
  EXPECT_DOUBLE_EQ(s->d1[1].y, 1.0);
  EXPECT_NEAR(std::hypot(s->d1[3].x, s->d1[3].y), 1.0, 1e-15);
}

TEST_F(SampleChordLengths, LocatingParametersAndPoints) {
  SampleOwner s(make_sample({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
  // Parameters equal x here. An exact tie at 1.5 goes to the lower slot. Values outside the range
  // give the end slot, which is marked as hit only within the tolerance: 3.2 is, with 0.5, but 9.0
  // is not.
  struct Case {
    double t, tol;
    int slot, on;
  } cases[] = {{1.5, 1e-6, 1, 0}, {1.6, 1e-6, 2, 0}, {2.0, 1e-6, 2, 1}, {-3.0, 1e-6, 0, 0}, {9.0, 0.5, 3, 0},
               {3.2, 0.5, 3, 1}};
  for (const Case& c : cases) {
    int slot, on;
    OPTCRV_curvsamp_locate_parm(s.s, c.t, nullptr, c.tol, &slot, &on);
    EXPECT_EQ(slot, c.slot) << c.t;
    EXPECT_EQ(on, c.on) << c.t;
  }
  // Nearly midway the upper slot must be nearer by more than 1e-10 for the
  // curve-sample query, by anything for the plain location.
  int up, lo, on_up, on_lo;
  // At 1.5 + 2e-11 the two distances differ by 4e-11, too little for the query with the 1e-10
  // margin; at 1.5 + 1e-9 they differ by 2e-9 and both would choose slot 2.
  OPTCRV_curvsamp_locate_parm(s.s, 1.5 + 2e-11, nullptr, 1e-6, &up, &on_up);
  OPTCRV_parm_is_in_curvsamp(s.s, 1.5 + 2e-11, nullptr, 1e-6, &lo, &on_lo);
  EXPECT_EQ(up, 2);
  EXPECT_EQ(lo, 1);
  OPTCRV_parm_is_in_curvsamp(s.s, 1.5 + 1e-9, nullptr, 1e-6, &lo, &on_lo);
  EXPECT_EQ(lo, 2);
  // The point is 0.2 off the chord, far more than the 0.01 tolerance, but is still placed at its
  // foot, between slot 2 and the next. The slot returned is the lower one of the span.
  Point3 p{2.5, 0.2, 0};
  double t;
  int between, slot;
  OPTCRV_curvsamp_place_xyz_pt(&p, 0.01, s.s, &t, &between, &slot);
  EXPECT_EQ(slot, 2);
  EXPECT_EQ(between, 1);
  EXPECT_NEAR(t, 2.5, 1e-12);
  // Being 0.005 from slot 1 is within the tolerance, so the slot itself is the answer.
  Point3 on{1.005, 0, 0};
  OPTCRV_curvsamp_place_xyz_pt(&on, 0.01, s.s, &t, &between, &slot);
  EXPECT_EQ(between, 0);
  EXPECT_EQ(slot, 1);
  // Location needs a sample that starts at slot 0 and raises otherwise.
  s->first = 1;
  int sl, o;
  EXPECT_THROW(OPTCRV_curvsamp_locate_parm(s.s, 1, nullptr, 0.1, &sl, &o), Vorn::Error::Exception);
}
