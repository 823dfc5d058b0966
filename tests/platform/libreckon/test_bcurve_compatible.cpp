// Two B-curves made compatible: one order, one knot vector over [0, 1],
// their shapes kept.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundry/memory.h"
#include "reckon/bcurve.h"
#include "reckon/bcurve_compatible.h"

namespace {

// A curve of the order over the knots with poles along a wave (weights w).
BCURVE_DATA* Curve(int order, const std::vector<double>& knots, double weight) {
  // The knot vector holds poles plus order entries: nine knots at order 4 give five poles.
  const int n = static_cast<int>(knots.size()) - order;
  auto* k = static_cast<double*>(SM_alloc(sizeof(double) * knots.size()));
  auto* p = static_cast<double*>(SM_alloc(sizeof(double) * 4 * n));
  for (size_t i = 0; i < knots.size(); ++i) k[i] = knots[i];
  for (int i = 0; i < n; ++i) {
    // Only the second pole takes the weight; with weight 1 the curve is not rational in shape.
    const double w = i == 1 ? weight : 1.0;
    // Poles are stored already multiplied by their weight: pole 1 with weight 2 is (2, 2 sin 1, 1,
    // 2), which stands for the point (1, sin 1, 0.5).
    p[4 * i] = w * i, p[4 * i + 1] = w * std::sin(i), p[4 * i + 2] = w * 0.5 * i * i, p[4 * i + 3] = w;
  }
  return BCEV_from_nurb(order, n, k, p);
}

std::vector<double> PointAt(const BCURVE_DATA* c, double fraction) {
  // The usable range lies between these two knots. For {5, 5, 5, 5.3, 6, 6, 6} at order 3 it is 5
  // to 6, so fraction 0.5 evaluates at 5.5.
  const double t0 = c->knots[c->order - 1], t1 = c->knots[c->num_poles];
  std::vector<double> out(3);
  EXPECT_EQ(BCEV_evaluate(c, 0, t0 + fraction * (t1 - t0), out.data()), 0);
  return out;
}

TEST(BcurveCompatible, OneOrderAndOneKnotVectorShapesKept) {
  struct Case {
    const char* what;
    int order1;
    std::vector<double> knots1;
    double weight1;
    int order2;
    std::vector<double> knots2;
    double weight2;
  } cases[] = {
      {"cubic and quadratic, other ranges and knots", 4, {0, 0, 0, 0, 1, 2, 2, 2, 2}, 1.0, 3, {5, 5, 5, 5.3, 6, 6, 6}, 1.0},
      {"rational with a double knot", 3, {0, 0, 0, 0.5, 0.5, 1, 1, 1}, 2.0, 3, {-1, -1, -1, 0, 1, 1, 1}, 1.0},
      {"already compatible", 4, {0, 0, 0, 0, 1, 1, 1, 1}, 1.0, 4, {0, 0, 0, 0, 1, 1, 1, 1}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BCURVE_DATA* a = Curve(c.order1, c.knots1, c.weight1);
    BCURVE_DATA* b = Curve(c.order2, c.knots2, c.weight2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The call changes both curves in place, so copies keep the shapes to compare with.
    BCURVE_DATA* a0 = BCEV_copy(a);
    BCURVE_DATA* b0 = BCEV_copy(b);
    ASSERT_EQ(BCEV_make_2bcs_compatible(a, b), 0);
    // The lower order is raised: in the first case the quadratic goes from 3 to 4.
    EXPECT_EQ(a->order, std::max(c.order1, c.order2));
    EXPECT_EQ(b->order, a->order);
    ASSERT_EQ(a->num_poles, b->num_poles);
    for (int i = 0; i < a->num_poles + a->order; ++i) EXPECT_NEAR(a->knots[i], b->knots[i], 1e-12) << i;
    EXPECT_NEAR(a->knots[a->order - 1], 0.0, 1e-12);
    EXPECT_NEAR(a->knots[a->num_poles], 1.0, 1e-12);
    // Equal fractions match because each range is mapped linearly onto [0, 1]; knot 5.3 of [5, 6]
    // becomes 0.3.
    for (double f : {0.0, 0.17, 0.5, 0.83, 1.0}) {
      const std::vector<double> pa = PointAt(a, f), qa = PointAt(a0, f), pb = PointAt(b, f), qb = PointAt(b0, f);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(pa[k], qa[k], 1e-9) << f;
        EXPECT_NEAR(pb[k], qb[k], 1e-9) << f;
      }
    }
    ev0952(a), ev0952(b), ev0952(a0), ev0952(b0);
  }
  BCURVE_DATA* a = Curve(3, {0, 0, 0, 1, 1, 1}, 1.0);
  // A null on either side returns 1 and leaves the other curve's order as it was.
  EXPECT_EQ(BCEV_make_2bcs_compatible(a, nullptr), 1);
  EXPECT_EQ(BCEV_make_2bcs_compatible(nullptr, a), 1);
  EXPECT_EQ(a->order, 3);
  ev0952(a);
}

}  // namespace
