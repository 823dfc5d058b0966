// Curve services the older offsets stand on: quadratic runs through their
// points, and a curve's parameter limits set in place.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datum_fixtures.h"
#include "docutil/bcurve_entity.h"
#include "document/update.h"
#include "fixtures/curve_entity_fixtures.h"
#include "numerics/bcdf.h"
#include "reckon/bcurve.h"
#include "reckon/bridge_makers.h"
#include "shapes/curve_entities.h"

namespace {

// Order 3 through the points without end conditions: one pole per point,
// through every point at its chord-length parameter; two points are refused.
TEST(QuadraticRun, ThroughEveryPointWithoutEndConditions) {
  const double pts[5][3] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 1}};
  for (int count : {3, 5}) {
    SCOPED_TRACE(count);
    BCDF_s* df = BCDF_create_df_from_pts(&pts[0][0], count, 3, 3, nullptr);
    ASSERT_NE(df, nullptr);
    EXPECT_EQ(BCDF_check_defining_data(df), 0);
    ASSERT_EQ(BCDF_add_params(df, nullptr), 0);
    const Vorn::BCurveData d(BCEV_create_exact(df));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->order, 3);
    EXPECT_EQ(d->num_poles, count);
    for (int i = 0; i < count; ++i) {
      double e[3];
      ASSERT_EQ(BCEV_evaluate(d.get(), 0, df->params[i], e), 0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(e[k], pts[i][k], 1e-9);
    }
    BCDF_free_structure(df);
  }
  BCDF_s* two = BCDF_create_df_from_pts(&pts[0][0], 2, 3, 3, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(BCDF_check_defining_data(two), 2);
  EXPECT_EQ(BCEV_create_exact(two), nullptr);
  BCDF_free_structure(two);
}

// A long run (the older axial offset fits hundreds of points) goes through
// every point as a short one does.
TEST(QuadraticRun, ALongRunThroughEveryPoint) {
  std::vector<double> pts;
  for (int i = 0; i < 300; ++i) {
    const double p[3] = {0.2 * i, 3.0 * std::sin(i / 7.0), 1e-4 * i * i};
    pts.insert(pts.end(), p, p + 3);
  }
  BCDF_s* df = BCDF_create_df_from_pts(pts.data(), 300, 3, 3, nullptr);
  ASSERT_NE(df, nullptr);
  ASSERT_EQ(BCDF_add_params(df, nullptr), 0);
  const Vorn::BCurveData d(BCEV_create_exact(df));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->num_poles, 300);
  for (int i = 0; i < 300; ++i) {
    double e[3];
    ASSERT_EQ(BCEV_evaluate(d.get(), 0, df->params[i], e), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(e[k], pts[3 * i + k], 1e-9) << i;
  }
  BCDF_free_structure(df);
}

class CurveLimits : public fixtures::MillimetrePart {
 protected:
  void TearDown() override {
    for (tag_t t : made) UPDATE_log_entity_to_delete(t);
    UPDATE_do_delete_no_update();
    fixtures::MillimetrePart::TearDown();
  }
  std::vector<tag_t> made;
};

// A line and an arc cut to the middle half of their ranges end where the
// evaluator put those parameters; limits that do not rise change nothing.
TEST_F(CurveLimits, LinesAndArcsCutInPlace) {
  const double a[3] = {0, 0, 40}, b[3] = {100, 0, 40}, centre[3] = {0, 0, 40};
  made = {fixtures::line_entity(part, a, b), fixtures::arc_entity(part, centre, 10.0, 0.0, M_PI)};
  for (tag_t c : made) {
    double lim[2];
    ASSERT_EQ(es0330(&c, lim), 0);
    double want0[3], want1[3], got[3];
    fixtures::curve_at(c, 0.25, want0);
    fixtures::curve_at(c, 0.75, want1);
    const double cut[2] = {lim[0] + 0.25 * (lim[1] - lim[0]), lim[0] + 0.75 * (lim[1] - lim[0])};
    ASSERT_EQ(j0012(c, cut), 0);
    fixtures::curve_at(c, 0.0, got);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want0[i], 1e-9);
    fixtures::curve_at(c, 1.0, got);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want1[i], 1e-9);
    const double back[2] = {cut[1], cut[0]};
    EXPECT_EQ(j0012(c, back), 1);
  }
}

}  // namespace
