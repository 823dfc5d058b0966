// Flat slots and parts, planes, inflections and orientation.

#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_shape.h"

using namespace sampletest;
using SampleShape = fixtures::MillimetrePart;

// The status tells the outcomes apart: 1 for a slot on a straight, 3 for a slot on an arc with
// curvature and centre filled in. A sample of two slots can only be straight.
TEST_F(SampleShape, SlotsOnStraightsAreFlatAndOnArcsGetCurvatureAndCentre) {
  double tols[3] = {0.001, 0.5, 0.01};
  int status;
  double k, c[3];
  SampleOwner two(make_sample({{0, 0, 0}, {1, 0, 0}}));
  OPTCRV_curvsamp_slot_is_on_flat(two.s, 0, tols, &status, &k, c);
  EXPECT_EQ(status, 1);
  SampleOwner line(make_sample({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
  OPTCRV_curvsamp_slot_is_on_flat(line.s, 1, tols, &status, &k, c);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(k, 0.0);
  // The slots are 0.01 radians apart on a circle about (0, 1000), with the middle one at the
  // origin. This gives the curvature 1 / 1000 = 1e-3 and the centre at y = 1000, although
  // neighbouring slots are only about 10 apart.
  const double a = 0.01;  // three points on a circle of radius 1000
  SampleOwner big(make_sample({{1000 * std::sin(-a), 1000 - 1000 * std::cos(a), 0}, {0, 0, 0},
                               {1000 * std::sin(a), 1000 - 1000 * std::cos(a), 0}}));
  OPTCRV_curvsamp_slot_is_on_flat(big.s, 1, tols, &status, &k, c);
  EXPECT_EQ(status, 3);
  EXPECT_NEAR(k, 1e-3, 1e-9);
  EXPECT_NEAR(c[1], 1000, 1e-6);
  // The array is not const for this reason: a caller that reuses it after passing 0 works with the
  // computed value from then on.
  tols[2] = 0.0;  // computed from the sample and written back
  OPTCRV_curvsamp_slot_is_on_flat(big.s, 1, tols, &status, &k, c);
  EXPECT_GT(tols[2], 0.0);
}

TEST_F(SampleShape, PartsAreFlatWithinTheDeviationAndAboveTheShortestChord) {
  const double tols[2] = {0.001, 0.5};
  double chord, k, dev;
  // The middle slot is off the chord by exactly tols[0] = 0.001 and the part still passes; 1 off,
  // as in the next sample, does not.
  SampleOwner nearly(make_sample({{0, 0, 0}, {5, 0.001, 0}, {10, 0, 0}}));
  EXPECT_TRUE(OPTCRV_curvsamp_is_flat(nearly.s, 0, 2, tols, &chord, &k, &dev));
  EXPECT_DOUBLE_EQ(dev, 0.001);
  SampleOwner bent(make_sample({{0, 0, 0}, {5, 1, 0}, {10, 0, 0}}));
  EXPECT_FALSE(OPTCRV_curvsamp_is_flat(bent.s, 0, 2, tols, &chord, &k, &dev));
  // The three slots are collinear, yet the part fails, as its chord of 0.0009 is too short to give
  // a direction.
  SampleOwner tiny(make_sample({{0, 0, 0}, {0.0005, 0, 0}, {0.0009, 0, 0}}));
  EXPECT_FALSE(OPTCRV_curvsamp_is_flat(tiny.s, 0, 2, tols, &chord, &k, &dev));  // a chord below tols[0]
  EXPECT_THROW(OPTCRV_curvsamp_is_flat(bent.s, 2, 1, tols, &chord, &k, &dev), Vorn::Error::Exception);
  SampleOwner sq(unit_square());
  int failed;
  CurveOwner line(line_curve({0, 0, 0}, {1, 0, 0}));
  // The result is not a plain yes or no. The whole closed square, whose ends meet and leave no
  // chord, gives -1, which would count as true in a condition; a part of a single slot gives 1.
  EXPECT_EQ(OPTCRV_curvsamp_is_flat_2(tols, line.get(), sq.s, 0, 4, &failed), -1);
  EXPECT_EQ(OPTCRV_curvsamp_is_flat_2(tols, line.get(), sq.s, 2, 2, &failed), 1);
}

TEST_F(SampleShape, PlanesOfSampleParts) {
  const double tols[3] = {0.001, 0.5, 2.4};
  SampleSpec spec;
  spec.points = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
  spec.d1 = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
  spec.codes = {0, 2, 2, 0};
  SampleOwner s(make_sample(spec));
  PLN3_s plane;
  double dev[3];
  // Started at -1 so that the 0 expected below must have been written by the call.
  int failed = -1;
  EXPECT_EQ(OPTCRV_curvsamp_fit_plane(1, 0, tols, nullptr, s.s, 0, 3, nullptr, &plane, dev, &failed), 1);
  EXPECT_EQ(failed, 0);
  // The sign of the normal is left open; callers that need a certain side have to orient it
  // themselves.
  EXPECT_NEAR(std::fabs(plane.normal[2]), 1.0, 1e-12);
  EXPECT_NEAR(plane.origin[2], 5.0, 1e-12);
  // Collinear slots do not determine a plane. The result 2 marks a plane chosen to contain the
  // chord and the z direction, so its normal is horizontal.
  SampleOwner line(make_sample({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}));
  EXPECT_EQ(OPTCRV_curvsamp_fit_plane(0, 0, tols, nullptr, line.s, 0, 2, nullptr, &plane, dev, &failed), 2);
  EXPECT_NEAR(plane.normal[2], 0.0, 1e-12);  // the chord's plane through z
  EXPECT_THROW(OPTCRV_curvsamp_fit_plane(0, 0, tols, nullptr, line.s, 1, 1, nullptr, &plane, dev, &failed),
               Vorn::Error::Exception);
}

TEST_F(SampleShape, InflectionsOfPlanarRuns) {
  const double tols[2] = {0.001, 0.5};
  // An S: the first half turns right, the second left.
  SampleOwner s(make_sample({{0, 0, 0}, {1, 0.5, 0}, {2, 0.6, 0}, {3, 0.7, 0}, {4, 1.2, 0}}));
  // The steps have slopes 0.5, 0.1, 0.1 and 0.5: a right turn at slot 1, none at slot 2 and a left
  // turn at slot 3. The inflection is reported at the straight slot between them.
  EXPECT_EQ(OPTCRV_curvsamp_ask_inflection_at_slot(s.s, 2, 1, tols), 22);
  SampleOwner arc(circle_sample(10, 16));
  EXPECT_EQ(OPTCRV_curvsamp_ask_inflection_at_slot(arc.s, 5, 1, tols), 0);
  // Here the slopes are 0.5, 0.1, -0.1, 0.1 and 0.5. Slot 2 still turns right and slot 3 already
  // turns left, so the change lies between two slots and the earlier one reports it.
  SampleOwner wave(make_sample({{0, 0, 0}, {1, 0.5, 0}, {2, 0.6, 0}, {3, 0.5, 0}, {4, 0.6, 0}, {5, 1.1, 0}}));
  EXPECT_EQ(OPTCRV_curvsamp_ask_inflection_at_slot(wave.s, 2, 1, tols), 22);
  // A straight run ending at slot 4, after which the turn reverses.
  SampleOwner run(make_sample({{0, 0, 0}, {1, 1, 0}, {2, 1.5, 0}, {3, 1.5, 0}, {4, 1.5, 0}, {5, 1.5, 0}, {6, 2, 0}}));
  EXPECT_EQ(OPTCRV_curvsamp_ask_inflection_at_slot(run.s, 4, 1, tols), 12);
  OPTCRV_inflection_s records[2];
  int count = -1;
  OPTCRV_curvsamp_find_inflections(wave.s, 0, 5, 1, 1, tols, 1, &count, records);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(records[0].slot, 2);
  // The search does not only fill the records: the break code of the inflection slot in the sample
  // is 1 afterwards.
  EXPECT_EQ(wave->breaks[2], 1);
}

TEST_F(SampleShape, OrientationOfClosedCurves) {
  CurveOwner ccw(arc_curve(5, 0, 2 * kPi));
  // Three answers are possible: 1 for counter-clockwise, 0 for clockwise and -1 for a curve that
  // is not closed. Testing the result as a boolean would take the open curve for a
  // counter-clockwise one.
  EXPECT_EQ(OPTCRV_ask_is_curve_geom_ccw(ccw.get(), 0, 0), 1);
  CurveOwner cw(bcurve(2, {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(OPTCRV_ask_is_curve_geom_ccw(cw.get(), 0, 0), 0);
  CurveOwner open(arc_curve(5, 0, 1));
  EXPECT_EQ(OPTCRV_ask_is_curve_geom_ccw(open.get(), 0, 0), -1);
  // This loop stands in the xz plane and encloses no area in xy, so its answer of 1 cannot come
  // from the xy projection alone.
  CurveOwner vertical(bcurve(2, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}}));
  EXPECT_EQ(OPTCRV_ask_is_curve_geom_ccw(vertical.get(), 0, 0), 1);
  // A missing tag is an error, not one more case of the answer -1.
  EXPECT_THROW(OPTCRV_ask_is_curve_tag_ccw(0, 0, 0), Vorn::Error::Exception);
}
