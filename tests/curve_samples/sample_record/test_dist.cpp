// Chord deviations, distances to points and to other samples, coincident
// runs and boxes.

#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_dist.h"

using namespace sampletest;
using SampleDistances = fixtures::MillimetrePart;

// Parts are given by a first and a last slot, and the deviation is the greatest distance of a slot
// between them from the chord that joins them. In the tent, slot 1 at (1, 1, 0) lies 1.0 above the
// chord from (0, 0, 0) to (2, 0, 0), with its foot at (1, 0, 0).
TEST_F(SampleDistances, ChordDeviationOfParts) {
  SampleOwner tent(make_sample({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}));
  int slot = -7;
  Point3 foot;
  EXPECT_DOUBLE_EQ(OPTCRV_curvsamp_part_chord_dev(tent.s, 0, 2, 1, &slot, &foot), 1.0);
  EXPECT_EQ(slot, 1);
  EXPECT_VEC_NEAR(foot, (Point3{1, 0, 0}), 1e-9);
  // The peak of 5 is in z only. With 2 as the fourth argument z does not count, the three slots
  // are collinear in xy and the deviation is 0.
  SampleOwner rising(make_sample({{0, 0, 0}, {1, 0, 5}, {2, 0, 0}}));
  EXPECT_DOUBLE_EQ(OPTCRV_curvsamp_part_chord_dev(rising.s, 0, 2, 2, &slot, &foot), 0.0);
  // A one-slot part has nothing between its ends: it gives 0 and leaves the slot argument
  // unwritten, which the reset to -7 makes visible.
  slot = -7;
  EXPECT_EQ(OPTCRV_curvsamp_part_chord_dev(tent.s, 1, 1, 1, &slot, &foot), 0.0);
  EXPECT_EQ(slot, -7);
  // A last slot before the first is an error on an open sample; on a closed one it means a part
  // that runs across the closing point.
  EXPECT_THROW(OPTCRV_curvsamp_part_chord_dev(tent.s, 2, 0, 1, &slot, &foot), Vorn::Error::Exception);
  // Across the closing point of the square: the part 3 .. 4 .. 1 is measured
  // as 3..4 and 0..1.
  SampleOwner sq(unit_square());
  EXPECT_DOUBLE_EQ(OPTCRV_curvsamp_part_chord_dev(sq.s, 3, 1, 1, &slot, &foot), 0.0);
}

TEST_F(SampleDistances, DistanceToAPointOverPartsAndTheWholeSample) {
  SampleOwner line(make_sample({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}));
  const double tols[2] = {0.001, 0.5};
  const Point3 p{2.5, 1, 0};
  double d, t, position;
  Point3 foot;
  // The position has two meanings. Over the whole sample it is the fraction of the length, here
  // 2.5 / 4 = 0.625; over the part 1 .. 3 it is the slot plus the fraction to the next one, 2 +
  // 0.5.
  OPTCRV_curvsamp_dist_to_pt(tols, &p, line.s, 0, 4, &d, &foot, &t, &position);
  EXPECT_DOUBLE_EQ(d, 1.0);
  EXPECT_DOUBLE_EQ(t, 2.5);
  EXPECT_DOUBLE_EQ(position, 2.5 / 4);  // the polygon's own length fraction
  OPTCRV_curvsamp_dist_to_pt(tols, &p, line.s, 1, 3, &d, &foot, &t, &position);
  EXPECT_DOUBLE_EQ(position, 2.5);  // slot plus fraction
  // Across the closing point of the square, slots are counted from first.
  SampleOwner sq(unit_square());
  const Point3 q{0.75, -0.5, 0};
  OPTCRV_curvsamp_dist_to_pt(tols, &q, sq.s, 3, 1, &d, &foot, &t, &position);
  EXPECT_DOUBLE_EQ(d, 0.5);
  EXPECT_DOUBLE_EQ(position, 0.75);
  EXPECT_DOUBLE_EQ(t, 0.75);
  EXPECT_THROW(OPTCRV_curvsamp_dist_to_pt(tols, &p, line.s, 3, 1, &d, &foot, &t, &position), Vorn::Error::Exception);
}

TEST_F(SampleDistances, DistanceBetweenTwoSamples) {
  SampleOwner a(make_sample({{0, 0, 0}, {2, 0, 0}}));
  SampleOwner b(make_sample({{1, -1, 3}, {1, 1, 3}}));
  const double tols[2] = {0.001, 0.5};
  double d, t1, t2, p1, p2;
  Point3 f1, f2;
  // The segments cross in the xy plane at (1, 0) and lie 3 apart in z. Each is 2 long, so the
  // parameter 1.0 at its middle follows the length and not the slot number, which would give 0.5.
  OPTCRV_curvsamp_dist_to_another(tols, a.s, 0, 1, b.s, 0, 1, &d, &f1, &f2, &t1, &t2, &p1, &p2);
  EXPECT_DOUBLE_EQ(d, 3.0);
  EXPECT_VEC_NEAR(f1, (Point3{1, 0, 0}), 1e-9);
  EXPECT_VEC_NEAR(f2, (Point3{1, 0, 3}), 1e-9);
  EXPECT_DOUBLE_EQ(t1, 1.0);
  EXPECT_DOUBLE_EQ(t2, 1.0);
}

TEST_F(SampleDistances, CurveDistanceFallsBackOnTheSample) {
  CurveOwner circle(arc_curve(5, 0, 2 * kPi));
  SampleOwner s(circle_sample(5, 32));
  const double limits[2] = {0.001, 1e-6};
  const Point3 p{0, 9, 0};
  double t;
  Point3 foot;
  // mode 1 with a tiny limit: the sample decides, the point is still on the curve.
  const double d = OPTCRV_ask_dist_pt_to_curve_with_sample(circle.get(), s.s, &p, 1, limits, &t, &foot);
  EXPECT_NEAR(d, 4.0, 1e-2);
  // The foot has to be on the circle itself: a foot left on a chord of the 32-step polygon could
  // lie up to 5 * (1 - cos(pi / 32)), about 0.024, inside it.
  EXPECT_NEAR(std::hypot(foot.x, foot.y), 5.0, 1e-12);
  EXPECT_NEAR(t, kPi / 2, 1e-2);
}

TEST_F(SampleDistances, CoincidentRunsBoxesAndTheSampleFlatnessTolerance) {
  SampleOwner s(make_sample({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
  int range[2];
  // The run is followed both ways from slot 2, over slots 1 to 3. A slot without coincident
  // neighbours counts itself, and a slot outside the sample gives 0 and a range that starts with
  // -1.
  EXPECT_EQ(OPTCRV_curvsamp_ask_coincident_pts_at_pt(0, 2, 1e-6, s.s, range), 3);
  EXPECT_EQ(range[0], 1);
  EXPECT_EQ(range[1], 3);
  EXPECT_EQ(OPTCRV_curvsamp_ask_coincident_pts_at_pt(0, 0, 1e-6, s.s, range), 1);
  EXPECT_EQ(range[0], 0);
  EXPECT_EQ(OPTCRV_curvsamp_ask_coincident_pts_at_pt(0, 9, 1e-6, s.s, range), 0);
  EXPECT_EQ(range[0], -1);
  SampleOwner small(make_sample({{0, 0, 0}, {0.03, 0.04, 0}}));
  EXPECT_NEAR(OPTCRV_ask_flatness_tol_from_sm(small.s, 10), 1.0, 1e-15);
  double box[6];
  OPTCRV_curvsamp_box_3d(s.s, box);
  EXPECT_EQ(box[3], 2.0);
  double xy[4];
  OPTCRV_curvsamp_box_xy(small.s, xy);
  EXPECT_DOUBLE_EQ(xy[3], 0.04);
}
