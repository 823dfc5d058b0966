// Turning angles, chord sides, convexity, orientation and walks of samples
// in the xy plane.

#include "foundry/memory.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_turn.h"

using namespace sampletest;
using SampleTurning = fixtures::MillimetrePart;

namespace {

const double kPlane[2] = {0.01, 0.5};

// The closed square (0,0) (1,0) (1,1) (0,1) (0,0), reversed when asked.
curvsamp_s* square(bool clockwise) {
  if (!clockwise) return unit_square();
  return make_sample({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}});
}

// Points of an arc of radius 10 from 0 to 90 degrees, counter-clockwise.
SampleSpec arc_spec(int n) {
  SampleSpec spec;
  for (int i = 0; i <= n; ++i) {
    const double a = kPi / 2 * i / n;
    spec.points.push_back({10 * std::cos(a), 10 * std::sin(a), 0});
  }
  return spec;
}

// An S in the plane turning right up to slot 6 and left from slot 7 on.
curvsamp_s* s_shape() {
  SampleSpec spec;
  for (int i = 0; i <= 12; ++i) {
    const double x = i;
    spec.points.push_back({x, std::sin((x - 0.5) * kPi / 6), 0});
  }
  return make_sample(spec);
}

}  // namespace

TEST_F(SampleTurning, TurningAnglesAtSlots) {
  SampleOwner ccw(square(false)), cw(square(true));
  for (int slot = 0; slot <= 4; ++slot) {
    EXPECT_NEAR(OPTCRV_curvsamp_1_turn_angle_xy(0, slot, ccw.s, 1), 90.0, 1e-9) << slot;
    EXPECT_NEAR(OPTCRV_curvsamp_1_turn_angle_xy(0, slot, cw.s, 1), -90.0, 1e-9) << slot;
  }
  // Open: nothing at the start; at the end only the vectors turn.
  SampleSpec spec;
  spec.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}};
  spec.d1 = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, -1, 0}};
  spec.side_vectors = 2;
  SampleOwner s(make_sample(spec));
  EXPECT_EQ(OPTCRV_curvsamp_1_turn_angle_xy(0, 1, s.s, 0), 0.0);    // straight on
  EXPECT_EQ(OPTCRV_curvsamp_1_turn_angle_xy(0, 2, s.s, 0), 180.0);  // turned back: never -180
  EXPECT_EQ(OPTCRV_curvsamp_1_turn_angle_xy(0, 3, s.s, 0), 0.0);
  EXPECT_EQ(OPTCRV_curvsamp_1_turn_angle_xy(1, 0, s.s, 0), 0.0);
  EXPECT_NEAR(OPTCRV_curvsamp_1_turn_angle_xy(1, 3, s.s, 0), -90.0, 1e-9);
  EXPECT_NEAR(OPTCRV_curvsamp_1_turn_angle_xy(1, 9, s.s, 0), -90.0, 1e-9);  // clamped to the last slot
  for (int i = 0; i < 4; ++i) s->side_info_2[i] = Vector3{1, static_cast<double>(i), 0};
  EXPECT_NEAR(OPTCRV_curvsamp_1_turn_angle_xy(2, 1, s.s, 0), 45.0, 1e-9);

  SampleOwner bare(make_sample({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  expect_raise("The curve tangent vectors are not available.", [&] { OPTCRV_curvsamp_1_turn_angle_xy(1, 1, bare.s, 0); });
  expect_raise("The curve side info 1 vectors are not available.",
               [&] { OPTCRV_curvsamp_1_turn_angle_xy(2, 1, bare.s, 0); });
  expect_raise("Unrecognized vector request.", [&] { OPTCRV_curvsamp_1_turn_angle_xy(3, 1, bare.s, 0); });
}

TEST_F(SampleTurning, SlotsLieRightOfOnOrOnBothSidesOfTheChord) {
  SampleOwner arc(make_sample(arc_spec(6)));
  int side, slot;
  double far;
  OPTCRV_curvsamp_what_side_of_chord(0, 6, arc.s, kPlane, &side, &far, &slot);
  EXPECT_EQ(side, -1);  // right of the chord running from (10, 0) to (0, 10)
  EXPECT_EQ(slot, 3);
  EXPECT_NEAR(far, 10 - 10 / std::sqrt(2.0), 1e-9);
  OPTCRV_curvsamp_what_side_of_chord(6, 0, arc.s, kPlane, &side, &far, &slot);  // open: across the end
  EXPECT_EQ(side, 0);
  OPTCRV_curvsamp_what_side_of_chord(2, 3, arc.s, kPlane, &side, &far, &slot);
  EXPECT_EQ(side, 0);
  EXPECT_EQ(slot, -1);

  SampleOwner line(make_sample({{0, 0, 0}, {1, 0.001, 0}, {2, 0, 0}, {3, 0, 0}}));
  OPTCRV_curvsamp_what_side_of_chord(-5, 99, line.s, kPlane, &side, &far, &slot);
  EXPECT_EQ(side, 0);  // within the tolerance: on the chord
  EXPECT_NEAR(far, 0.001, 1e-12);
  EXPECT_EQ(slot, 1);

  SampleOwner s(s_shape());
  OPTCRV_curvsamp_what_side_of_chord(0, 12, s.s, kPlane, &side, &far, &slot);
  EXPECT_EQ(side, 2);
  SampleOwner ring(square(false));
  OPTCRV_curvsamp_what_side_of_chord(0, 4, ring.s, kPlane, &side, &far, &slot);
  EXPECT_EQ(side, 2);
  // Across the seam: the slots 3, 4 and 1 against the chord from 3 to 1.
  OPTCRV_curvsamp_what_side_of_chord(3, 1, ring.s, kPlane, &side, &far, &slot);
  EXPECT_EQ(side, -1);
  EXPECT_EQ(slot, 4);
}

TEST_F(SampleTurning, ConvexityOfParts) {
  for (bool clockwise : {false, true}) {
    SampleOwner ring(square(clockwise));
    double sum;
    int convex, sign;
    OPTCRV_curvsamp_is_approx_convex(0, 4, ring.s, kPlane, &sum, &convex, &sign);
    EXPECT_EQ(convex, 2);
    EXPECT_EQ(sign, clockwise ? -1 : 1);
    EXPECT_NEAR(sum, clockwise ? -360 : 360, 1e-9);
  }
  // An inward kink past the chord of its neighbours (0.0856 away): within
  // the tolerance a wiggle, deeper not convex.
  const double loose[2] = {0.05, 0.5};
  for (auto [depth, want] : {std::pair{0.1, 1}, {0.2, 0}}) {
    SampleSpec spec = arc_spec(12);
    Point3& p = spec.points[6];
    const double f = (10 - depth) / 10;
    p = {p.x * f, p.y * f, 0};
    SampleOwner s(make_sample(spec));
    double sum;
    int convex, sign;
    OPTCRV_curvsamp_is_approx_convex(0, 12, s.s, loose, &sum, &convex, &sign);
    EXPECT_EQ(convex, want) << depth;
    EXPECT_EQ(sign, -2) << depth;
    EXPECT_NEAR(sum, 90 - 90.0 / 12, 1e-9);  // the open ends count nothing
  }
  SampleOwner s(s_shape());
  double sum;
  int convex, sign;
  OPTCRV_curvsamp_is_approx_convex(0, 12, s.s, kPlane, &sum, &convex, &sign);
  EXPECT_EQ(convex, 0);
  OPTCRV_curvsamp_is_approx_convex(1, 4, s.s, kPlane, &sum, &convex, &sign);
  EXPECT_EQ(convex, 2);
  EXPECT_EQ(sign, -1);
}

TEST_F(SampleTurning, TurningOverRangesAndItsSignChanges) {
  SampleOwner ring(square(false));
  double total, positive;
  int changes;
  OPTCRV_curvsamp_turn_angle_xy(0, 1, 4, ring.s, kPlane, &total, &positive, &changes);
  EXPECT_NEAR(total, 360, 1e-9);
  EXPECT_EQ(changes, 0);
  OPTCRV_curvsamp_turn_angle_xy(0, 2, 1, ring.s, kPlane, &total, &positive, &changes);  // 2, 3, 4, 1
  EXPECT_NEAR(total, 360, 1e-9);
  EXPECT_NEAR(positive, 360, 1e-9);

  SampleOwner s(s_shape());
  OPTCRV_curvsamp_turn_angle_xy(0, 0, 12, s.s, kPlane, &total, &positive, &changes);
  EXPECT_EQ(changes, 1);
  EXPECT_GT(positive, 0.0);
  expect_raise("start_index > stop_index, and the sample is not from a closed curve.", [&] {
    OPTCRV_curvsamp_turn_angle_xy(0, 5, 2, s.s, kPlane, &total, &positive, &changes);
  });

  int count = -1, *slots = nullptr;
  double* angles = nullptr;
  ASSERT_EQ(OPTCRV_curvsamp_turn_angle_sign_changes_xy(0, 0, 11, s.s, kPlane, &count, &slots, &angles), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(slots[0], 7);
  EXPECT_GT(angles[0], 0.5);
  // The open end does not turn: a change to sign 0, listed with angle 0.
  ASSERT_EQ(OPTCRV_curvsamp_turn_angle_sign_changes_xy(0, 0, 12, s.s, kPlane, &count, &slots, &angles), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(slots[1], 12);
  EXPECT_EQ(angles[1], 0.0);
  SM_free(slots);
  SM_free(angles);
  slots = nullptr;
  angles = nullptr;
  const int mark = ERROR_ask_log_count();
  EXPECT_EQ(OPTCRV_curvsamp_turn_angle_sign_changes_xy(0, 5, 2, s.s, kPlane, &count, &slots, &angles), 1);
  EXPECT_TRUE(logged_since(mark, "Invalid limit indices."));
  EXPECT_EQ(OPTCRV_curvsamp_turn_angle_sign_changes_xy(0, 4, 4, ring.s, kPlane, &count, &slots, &angles), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(slots, nullptr);
}

TEST_F(SampleTurning, AdvancingByTurningAngle) {
  SampleOwner ring(square(false));
  int slot;
  OPTCRV_curvsamp_advance_by_cta(0, 0, 1, 180, ring.s, kPlane, &slot);
  EXPECT_EQ(slot, 2);
  OPTCRV_curvsamp_advance_by_cta(0, 0, 3, 180, ring.s, kPlane, &slot);  // 3, then 4 at the seam
  EXPECT_EQ(slot, 4);
  OPTCRV_curvsamp_advance_by_cta(0, 0, 3, 270, ring.s, kPlane, &slot);  // 3, 4, 1
  EXPECT_EQ(slot, 1);
  OPTCRV_curvsamp_advance_by_cta(0, 0, 1, 1000, ring.s, kPlane, &slot);
  EXPECT_EQ(slot, -1);
  // Stopping before the corner that the next chord ends at.
  SampleOwner arc(make_sample(arc_spec(8)));
  arc->breaks[5] = 0;
  OPTCRV_curvsamp_advance_by_cta(1, 0, 1, 1000, arc.s, kPlane, &slot);
  EXPECT_EQ(slot, 4);
  OPTCRV_curvsamp_advance_by_cta(0, 0, 1, 1000, arc.s, kPlane, &slot);
  EXPECT_EQ(slot, -1);
}

TEST_F(SampleTurning, OrientationOfClosedSamples) {
  SampleOwner ccw(square(false)), cw(square(true));
  int periodic = -1;
  EXPECT_TRUE(OPTCRV_curvsamp_ask_is_ccw_xy(ccw.s, 1, &periodic));
  EXPECT_EQ(periodic, 1);
  EXPECT_FALSE(OPTCRV_curvsamp_ask_is_ccw_xy(cw.s, 1, &periodic));
  // Reduced first: the crowded edge points and the tilt out of the plane
  // do not matter.
  SampleOwner crowded(make_sample({{0, 0, 0}, {0.5, 0, 1}, {1, 0, 0}, {1, 1, 2}, {0.5, 1.0001, 0}, {0, 1, 0}, {0, 0, 0}}));
  EXPECT_TRUE(OPTCRV_curvsamp_ask_is_ccw_xy(crowded.s, 0, &periodic));
  EXPECT_EQ(crowded->last, 6);  // the sample itself is kept
  expect_raise("Invalid input.", [&] { OPTCRV_curvsamp_ask_is_ccw_xy(nullptr, 1, &periodic); });
}

TEST_F(SampleTurning, WalkingToTheNextBreak) {
  SampleSpec spec;
  for (int i = 0; i < 8; ++i) spec.points.push_back({static_cast<double>(i), 0, 0});
  spec.codes = {0, 2, 1, 2, 2, 0, 2, 0};
  SampleOwner s(make_sample(spec));
  struct Case {
    char side;
    int kind, start, steps, slot, walked;
  } cases[] = {
      {'r', 1, 0, 5, 2, 2},    // the soft break
      {'r', 10, 3, 4, 5, 2},   // a break of either code
      {'r', 10, 7, 3, 7, 0},   // the open end stops at once
      {'l', 10, 4, 7, 2, 2},
      {'l', 1, 1, 4, 0, 1},    // the open start: back one, not counted further
      {'r', 0, 3, 4, 7, 4},    // corners need a curve
      {'x', 10, 3, 4, 3, 0},
      {'r', 7, 1, 3, 4, 3},    // no break of that kind
  };
  for (const Case& c : cases) {
    int slot, walked;
    OPTCRV_curvsamp_walk_to_break(s.s, 0, nullptr, kPlane, c.side, c.kind, c.start, c.steps, &slot, &walked);
    EXPECT_EQ(slot, c.slot) << c.side << c.kind << " " << c.start;
    EXPECT_EQ(walked, c.walked) << c.side << c.kind << " " << c.start;
  }
  // Around the seam of a closed sample.
  SampleOwner ring(square(false));
  ring->breaks[0] = ring->breaks[4] = 2;
  ring->breaks[2] = 1;
  int slot, walked;
  OPTCRV_curvsamp_walk_to_break(ring.s, 1, nullptr, kPlane, 'r', 1, 3, 3, &slot, &walked);  // 4, 1, 2
  EXPECT_EQ(slot, 2);
  EXPECT_EQ(walked, 3);
  OPTCRV_curvsamp_walk_to_break(ring.s, 1, nullptr, kPlane, 'l', 1, 1, 4, &slot, &walked);  // 0 -> 3, 2
  EXPECT_EQ(slot, 2);
  EXPECT_EQ(walked, 3);
  expect_raise("The input index value is not within acceptable range.", [&] {
    OPTCRV_curvsamp_walk_to_break(ring.s, 1, nullptr, kPlane, 'l', 1, 1, 5, &slot, &walked);
  });
  expect_raise("The curve descretization is missing.", [&] {
    OPTCRV_curvsamp_walk_to_break(nullptr, 1, nullptr, kPlane, 'l', 1, 1, 5, &slot, &walked);
  });
}
