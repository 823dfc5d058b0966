// Curve cleaning: fresh B-curves fitted to reduced samples of curves.

#include "docutil/bcurve_entity.h"
#include "fixtures/curve_sample_fixtures.h"
#include "curve_samples/optcrv_clean.h"
#include "curve_samples/optcrv_knots.h"
#include "reckon/entity.h"

using namespace sampletest;
using SampleCleaning = fixtures::MillimetrePart;

namespace {

const double kCleanTols[5] = {0.01, 0.5, 40, 0.05, 0.012};

// A cubic with a triple knot at (3, 1.5, 0) between collinear poles: a C0
// knot where the curve is smooth.
OZ_CURVE_struct_s* smooth_kink() {
  return bcurve(4, {{0, 0, 0}, {1, 1, 0}, {2, 1.5, 0}, {3, 1.5, 0}, {4, 1.5, 0}, {5, 1, 0}, {6, 0, 0}}, {0.5, 0.5, 0.5});
}

// Largest distance of points of a along the curve b.
double deviation(tag_t a, tag_t b) {
  CurveOwner c(evcrvu(a));
  double lim[2];
  EVC_ask_curve_limits(c.get(), lim);
  double worst = 0.0;
  for (int i = 0; i <= 50; ++i) {
    Point3 p;
    evcrve(c.get(), 0, lim[0] + (lim[1] - lim[0]) * i / 50, &p.x);
    worst = std::max(worst, curve_distance(b, p));
  }
  return worst;
}

int poles_of(tag_t tag) {
  BCURVE_DATA* d = es0950(tag);
  const int n = d ? d->num_poles : -1;
  ev0952(d);
  return n;
}

}  // namespace

TEST_F(SampleCleaning, CleaningInPlaceRemovesKnotsTheShapeDoesNotHave) {
  CurveEntity kinked(smooth_kink());
  CurveEntity original(smooth_kink());
  ASSERT_EQ(OPTCRV_count_c0_and_c1_knots(kinked.tag, 0), 1);
  const double tols[2] = {0.01, 0.5};
  OPTCRV_clean_curve2(kinked.tag, 0, tols);
  EXPECT_EQ(OPTCRV_count_c0_and_c1_knots(kinked.tag, 0), 0);
  EXPECT_LT(deviation(original.tag, kinked.tag), 0.03);
  EXPECT_LT(deviation(kinked.tag, original.tag), 0.03);

  // Nothing to do: no C0 knot, or no curve.
  CurveEntity smooth(bcurve(4, {{0, 0, 0}, {2, 3, 0}, {5, -1, 1}, {8, 2, 0}, {10, 0, 0}}));
  const int poles = poles_of(smooth.tag);
  OPTCRV_clean_curve2(smooth.tag, 0, tols);
  EXPECT_EQ(poles_of(smooth.tag), poles);
  OPTCRV_clean_curve2(0, 0, tols);
}

TEST_F(SampleCleaning, CleaningKeepsRealCorners) {
  // An L of two cubic legs with a fake C0 knot in the first.
  CurveEntity l(joined({smooth_kink(), line_curve({6, 0, 0}, {6, -5, 0})}));
  ASSERT_EQ(OPTCRV_count_c0_and_c1_knots(l.tag, 0), 2);
  for (int mode : {10, 0}) {
    CurveEntity cleaned(tag_t{0});
    OPTCRV_clean_curve(l.tag, 3, mode, 0, kCleanTols, &cleaned.tag);
    ASSERT_NE(cleaned.tag, 0u) << mode;
    EXPECT_LT(curve_distance(cleaned.tag, {6, 0, 0}), 1e-6) << mode;
    EXPECT_LT(deviation(l.tag, cleaned.tag), 0.03) << mode;
    // Only the real corner stays when the fake one is tested away.
    if (mode == 10) {
      EXPECT_EQ(OPTCRV_count_c0_and_c1_knots(cleaned.tag, 0), 1);
    }
  }
  EXPECT_EQ(OPTCRV_count_c0_and_c1_knots(l.tag, 0), 2);  // the entity itself stays
}

TEST_F(SampleCleaning, CleaningAClosedSquareMarksItsStraightSides) {
  CurveOwner square(joined({line_curve({0, 0, 0}, {4, 0, 0}), line_curve({4, 0, 0}, {4, 4, 0}),
                            line_curve({4, 4, 0}, {0, 4, 0}), line_curve({0, 4, 0}, {0, 0, 0})}));
  CurveEntity reference(joined({line_curve({0, 0, 0}, {4, 0, 0}), line_curve({4, 0, 0}, {4, 4, 0}),
                               line_curve({4, 4, 0}, {0, 4, 0}), line_curve({0, 4, 0}, {0, 0, 0})}));
  const double tols[5] = {0.01, 0.5, 1.0, 0.05, 0.012};  // sides sampled every unit
  curvsamp_s* s = nullptr;
  tag_t made = 0;
  ASSERT_EQ(OPTCRV__clean_curve_get_sample(square.get(), 0, 3, 2, 1, tols, &s, &made), 0);
  SampleOwner owner(s);
  CurveEntity cleaned(made);
  ASSERT_NE(made, 0u);
  // Straight stretches start and end at the seam: it becomes a corner.
  EXPECT_EQ(s->breaks[s->first], 0);
  EXPECT_LT(s->last, 16);  // stretches thinned to ends and midpoints
  EXPECT_LT(deviation(reference.tag, made), 0.03);
  EXPECT_LT(curve_distance(made, {0, 0, 0}), 1e-6);

  // A failure inside the core is reported and leaves no curve.
  curvsamp_s* none = nullptr;
  tag_t nothing = 5;
  const int mark = ERROR_ask_log_count();
  EXPECT_EQ(OPTCRV__clean_curve_get_sample(nullptr, 0, 3, 0, 1, kCleanTols, &none, &nothing), 1);
  EXPECT_EQ(nothing, 0u);
  EXPECT_GT(ERROR_ask_log_count(), mark);
  OPTCRV_clean_curve_get_sample(nullptr, 0, 3, 0, kCleanTols, &none, &nothing);
  EXPECT_EQ(none, nullptr);
}
