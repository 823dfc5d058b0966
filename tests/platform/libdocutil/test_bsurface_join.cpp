// Two B-surfaces joined along their common boundary: planar, cylindrical
// (rational) and bicubic patches, boundaries met from any side, and the
// statuses of surfaces that cannot be joined.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "docutil/bsurface_join.h"
#include "reckon/bsurface_ops.h"

namespace bsurface_join_test {

// B-surface data over its own storage: poles given u-major as (x, y, z, w)
// with the point not yet weighted.
struct Patch {
  std::vector<double> ku, kv, poles;
  BSURF_DATA data{};
  Patch(int order_u, int order_v, std::vector<double> knots_u, std::vector<double> knots_v,
        const std::vector<std::vector<double>>& points)
      : ku(std::move(knots_u)), kv(std::move(knots_v)) {
    bool rational = false;
    for (const std::vector<double>& p : points) {
      const double w = p.size() > 3 ? p[3] : 1.0;
      rational = rational || w != 1.0;
      poles.insert(poles.end(), {p[0] * w, p[1] * w, p[2] * w, w});
    }
    data.num_poles_u = static_cast<int>(ku.size()) - order_u;
    data.num_poles_v = static_cast<int>(kv.size()) - order_v;
    data.order_u = order_u;
    data.order_v = order_v;
    data.rational = rational ? 1 : 0;
    data.knots_u = ku.data();
    data.knots_v = kv.data();
    data.poles = poles.data();
  }
};

// The bilinear patch of four corners (u low v low, u low v high, u high v
// low, u high v high).
Patch Bilinear(std::vector<double> a, std::vector<double> b, std::vector<double> c, std::vector<double> d) {
  return Patch(2, 2, {0, 0, 1, 1}, {0, 0, 1, 1}, {a, b, c, d});
}

// A quarter of a cylinder of radius 1 about z from angle t0 to t0 + 45
// degrees in u, height 1 in v, as a rational quadratic.
Patch CylinderPiece(double t0) {
  const double h = M_PI / 8, w = std::cos(h), r = 1 / w;
  std::vector<std::vector<double>> p;
  for (double t : {t0, t0 + h, t0 + 2 * h}) {
    const double rad = t == t0 + h ? r : 1.0, weight = t == t0 + h ? w : 1.0;
    for (double z : {0.0, 1.0}) p.push_back({rad * std::cos(t), rad * std::sin(t), z, weight});
  }
  return Patch(3, 2, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1}, p);
}

// A bicubic patch over [x0, x0 + 1] x [0, 1] of z = x^2 (exact in cubics).
Patch Bicubic(double x0) {
  std::vector<std::vector<double>> p;
  // Bezier poles of x^2 over [x0, x0 + 1]: a cubic through the parabola.
  const double z[4] = {x0 * x0, x0 * x0 + 2 * x0 / 3, x0 * x0 + 4 * x0 / 3 + 1.0 / 3, (x0 + 1) * (x0 + 1)};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) p.push_back({x0 + i / 3.0, j / 3.0, z[i]});
  return Patch(4, 4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, p);
}

std::vector<double> Eval(const BSURF_DATA* s, double u, double v) {
  std::vector<double> out(3);
  EXPECT_EQ(ev4300(s, u, v, 0, out.data()), 0);
  return out;
}

double Range(const BSURF_DATA* s, bool u, int end) {
  const int n = u ? s->num_poles_u : s->num_poles_v, k = u ? s->order_u : s->order_v;
  const double* knots = u ? s->knots_u : s->knots_v;
  return end ? knots[n] : knots[k - 1];
}

struct Joined {
  BSURF_DATA* s = nullptr;
  int status = -1;
  Joined(const Patch& a, const Patch& b, double angle = 1.0) { s = join_bsurf(&a.data, &b.data, 1e-6, angle, &status); }
  ~Joined() { ev4350(s); }
  // The largest distance between the joined surface on a grid and the
  // point set's answer there.
  template <class F>
  double Worst(F&& expected) const {
    double worst = 0;
    for (int i = 0; i <= 10; ++i)
      for (int j = 0; j <= 10; ++j) {
        const double u = Range(s, true, 0) + (Range(s, true, 1) - Range(s, true, 0)) * i / 10;
        const double v = Range(s, false, 0) + (Range(s, false, 1) - Range(s, false, 0)) * j / 10;
        const std::vector<double> p = Eval(s, u, v);
        worst = std::max(worst, expected(p));
      }
    return worst;
  }
};

TEST(JoinBsurf, JoinsPlanarCylindricalAndBicubicPatches) {
  {
    SCOPED_TRACE("plane");
    // b meets a at a's u high; b's own boundary there is its v low.
    const Patch a = Bilinear({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0});
    const Patch b = Bilinear({1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 1, 0});
    const Joined j(a, b);
    ASSERT_EQ(j.status, JOIN_BSURF_ok);
    ASSERT_NE(j.s, nullptr);
    EXPECT_EQ(j.s->num_poles_u, 2) << "the joint knot is removed between coplanar halves";
    EXPECT_LT(j.Worst([](const std::vector<double>& p) {
                return std::fabs(p[2]) + std::max(0.0, -p[0]) + std::max(0.0, p[0] - 2);
              }),
              1e-9);
    const std::vector<double> far = Eval(j.s, Range(j.s, true, 1), Range(j.s, false, 1));
    EXPECT_NEAR(far[0], 2, 1e-9);
    EXPECT_NEAR(far[1], 1, 1e-9);
    // a's part keeps a's parameters.
    const std::vector<double> mid = Eval(j.s, 0.5, 0.25);
    EXPECT_NEAR(mid[0], 0.5, 1e-9);
    EXPECT_NEAR(mid[1], 0.25, 1e-9);
  }
  {
    SCOPED_TRACE("cylinder");
    const Patch a = CylinderPiece(0), b = CylinderPiece(M_PI / 4);
    const Joined j(a, b);
    ASSERT_EQ(j.status, JOIN_BSURF_ok);
    EXPECT_LT(j.Worst([](const std::vector<double>& p) { return std::fabs(std::hypot(p[0], p[1]) - 1); }), 1e-9);
    const std::vector<double> end = Eval(j.s, Range(j.s, true, 1), 0);
    EXPECT_NEAR(end[0], 0, 1e-9);
    EXPECT_NEAR(end[1], 1, 1e-9);
  }
  {
    SCOPED_TRACE("bicubic");
    const Patch a = Bicubic(0), b = Bicubic(1);
    const Joined j(a, b);
    ASSERT_EQ(j.status, JOIN_BSURF_ok);
    EXPECT_LT(j.Worst([](const std::vector<double>& p) { return std::fabs(p[2] - p[0] * p[0]); }), 1e-9);
    EXPECT_NEAR(Eval(j.s, Range(j.s, true, 1), 0)[0], 2, 1e-9);
  }
}

TEST(JoinBsurf, StatusesOfSurfacesThatCannotJoin) {
  const Patch a = Bilinear({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0});
  struct Case {
    const char* name;
    Patch b;
    int status;
  };
  const Case cases[] = {
      {"apart", Bilinear({3, 0, 0}, {3, 1, 0}, {4, 0, 0}, {4, 1, 0}), JOIN_BSURF_no_common_boundary},
      // Corners shared, but b's edge bows away from a's in the middle.
      {"bowed", Patch(2, 3, {0, 0, 1, 1}, {0, 0, 0, 1, 1, 1},
                      {{1, 0, 0}, {1.01, 0.5, 0}, {1, 1, 0}, {2, 0, 0}, {2, 0.5, 0}, {2, 1, 0}}),
       JOIN_BSURF_boundary_apart},
      {"folded", Bilinear({1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}), JOIN_BSURF_tangent_break},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Joined j(a, c.b);
    EXPECT_EQ(j.status, c.status);
    EXPECT_EQ(j.s, nullptr);
  }
  // The fold joins when the angle tolerance allows it.
  const Joined folded(a, cases[2].b, 91.0);
  EXPECT_EQ(folded.status, JOIN_BSURF_ok);
  int status = -1;
  EXPECT_EQ(join_bsurf(&a.data, nullptr, 1e-6, 1, &status), nullptr);
  EXPECT_EQ(status, JOIN_BSURF_no_common_boundary);
}

}  // namespace bsurface_join_test
