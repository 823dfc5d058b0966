// The platform's exact combined projection of two planar curves: the line
// of a top and a front view, views that share no extent, parallel views.
#include <gtest/gtest.h>

#include <cmath>

#include "curve_entity_fixtures.h"
#include "datum_fixtures.h"
#include "document/update.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/exact_cproj.h"

namespace {

class ExactCproj : public fixtures::MillimetrePart {
 protected:
  void TearDown() override {
    for (tag_t t : made) UPDATE_log_entity_to_delete(t);
    fixtures::MillimetrePart::TearDown();
  }
  Vorn::CurveRecord Record(const double a[3], const double b[3]) {
    const tag_t t = fixtures::line_entity(part, a, b);
    made.push_back(t);
    return Vorn::CurveRecord(evcrvu(t));
  }
  std::vector<tag_t> made;
};

TEST_F(ExactCproj, ATopAndAFrontViewGiveTheSpaceCurve) {
  const double a0[3] = {0, 0, 0}, a1[3] = {100, 50, 0};   // seen along z
  const double b0[3] = {-20, 0, 0}, b1[3] = {100, 0, 30};  // seen along y, wider in x
  const Vorn::CurveRecord top = Record(a0, a1), front = Record(b0, b1);
  const double rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // d2 x d1, d2 = y, d1 = z
  const Vorn::BCurveData cut(bc_exact_cproj(top.get(), front.get(), rows, 1, 1e-6, 1));
  ASSERT_TRUE(cut);
  double s[12], e[12];
  ASSERT_EQ(BCEV_evaluate(cut.get(), 0, cut->knots[cut->order - 1], s), 0);
  ASSERT_EQ(BCEV_evaluate(cut.get(), 0, cut->knots[cut->num_poles], e), 0);
  // Over the common extent x in [0, 100]: z = 30 (x + 20) / 120.
  const double* lo = s[0] < e[0] ? s : e;
  const double* hi = s[0] < e[0] ? e : s;
  EXPECT_NEAR(lo[0], 0.0, 1e-6);
  EXPECT_NEAR(lo[1], 0.0, 1e-6);
  EXPECT_NEAR(lo[2], 5.0, 1e-6);
  EXPECT_NEAR(hi[0], 100.0, 1e-6);
  EXPECT_NEAR(hi[1], 50.0, 1e-6);
  EXPECT_NEAR(hi[2], 30.0, 1e-6);
}

TEST_F(ExactCproj, ViewsWithoutACommonExtentOrDirectionGiveNone) {
  const double a0[3] = {0, 0, 0}, a1[3] = {100, 50, 0};
  const double b0[3] = {200, 0, 0}, b1[3] = {300, 0, 30};
  const Vorn::CurveRecord top = Record(a0, a1), apart = Record(b0, b1);
  const double rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(bc_exact_cproj(top.get(), apart.get(), rows, 1, 1e-6, 1), nullptr);
  // Parallel views: d2 x d1 is zero.
  const double parallel[9] = {0, 0, 0, 0, 0, 1, 0, 0, 1};
  EXPECT_EQ(bc_exact_cproj(top.get(), top.get(), parallel, 1, 1e-6, 1), nullptr);
  EXPECT_EQ(bc_exact_cproj(top.get(), nullptr, rows, 1, 1e-6, 1), nullptr);
}

}  // namespace
