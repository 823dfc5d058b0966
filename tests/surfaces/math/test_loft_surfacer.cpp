// The loft surfacer: lofts whose exact surface is known (a quarter cylinder
// from circular sections, a plane from straight ones), interpolation,
// weights and periodic closure, and the inputs it refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "splinework/surface.h"
#include "surface_math_fixtures.h"
#include "surfaces/math/loft_surfacer.h"

namespace {

using namespace surface_math_fixtures;
using Vorn::ModlMath::BSplineSurface;
using Vorn::ModlMath::LoftSurfacer;

// Builds stacks of section curves, lofts them and compares the surface with one known in closed
// form. A test fills a Sections, passes its parallel lists to BuildSurface with a loft knot
// vector, and evaluates the result with u along the sections and v along the loft. The curves
// belong to owned, while list holds bare pointers to them, so a test may drop, swap or null
// entries of list without freeing a curve. The list, influences and parameters must keep equal
// lengths, or the loft is refused.
struct Sections {
  std::vector<std::unique_ptr<BSplineCurve>> owned;
  std::vector<BSplineCurve*> list;
  std::vector<double> influences, parameters;
  void Add(BSplineCurve* c, double t) {
    owned.emplace_back(c);
    list.push_back(c);
    influences.push_back(1.0);
    parameters.push_back(t);
  }
};

// Clamped cubic knots: each end stands four times, so the number of control rows is four plus the
// number of inner knots. Cubic(0, 0.1, {0.05}) has 9 knots and so 9 - 3 - 1 = 5 rows. The -1 marks
// the vector as not periodic.
KnotVector Cubic(double a, double b, std::vector<double> inner = {}) {
  std::vector<double> k = {a, a, a, a};
  k.insert(k.end(), inner.begin(), inner.end());
  k.insert(k.end(), {b, b, b, b});
  return KnotVector(3, k, -1);
}

// Asks for derivative order 0 in both directions, so the result is the point alone. The check is
// an EXPECT because an ASSERT cannot be used in a function that returns a value.
std::vector<double> Eval(const BSplineSurface& s, double u, double v) {
  std::vector<double> r;
  EXPECT_TRUE(s.Eval(u, v, {0}, {0}, r, nullptr));
  return r;
}

// Quarter arcs of radius 5 mm about the x axis line (y = 5, z = 35), at
// x = 0 .. 100 mm (metres).
Sections CylinderSections(int count) {
  // Needs a count of at least 2, since the spacing divides by count - 1. Six sections stand at x =
  // 0, 0.02, 0.04, 0.06, 0.08 and 0.1.
  Sections s;
  for (int i = 0; i < count; ++i) {
    const double x = 0.1 * i / (count - 1);
    // The loft parameter is x itself, so on the exact surface v can be read as the x coordinate in
    // metres. The middle point is the corner where the end tangents meet; the centre is at y =
    // 0.005, z = 0.035.
    s.Add(QuarterArc(Point3{x, 0.005, 0.04}, Point3{x, 0, 0.04}, Point3{x, 0, 0.035}), x);
  }
  return s;
}

// Six sections are fitted with only five control rows, so the surface approximates them and is not
// forced through each one. The cylinder still comes out because all the arcs are the same apart
// from x, which runs linearly with v.
TEST(LoftSurfacer, CircularSectionsGiveTheQuarterCylinder) {
  Sections s = CylinderSections(6);
  const LoftSurfacer loft;
  EXPECT_EQ(loft.GetAlgorithmVersion(), 90);
  std::unique_ptr<BSplineSurface> surface(
      loft.BuildSurface(s.list, s.influences, s.parameters, {}, Cubic(0, 0.1, {0.05}), 1.0, 1e-9, 1e-9));
  ASSERT_TRUE(surface);
  EXPECT_TRUE(surface->isRational());
  EXPECT_EQ(surface->getControlPolyhedron().getVNumCp(), 5);
  EXPECT_EQ(surface->getControlPolyhedron().getUNumCp(), 3);
  double worst = 0, worst_x = 0;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      const double v = 0.1 * j / 10;
      const std::vector<double> p = Eval(*surface, i / 10.0, v);
      // Distance from the axis less the radius of 0.005, taken between the sections as well as on
      // them.
      worst = std::max(worst, std::fabs(std::hypot(p[1] - 0.005, p[2] - 0.035) - 0.005));
      worst_x = std::max(worst_x, std::fabs(p[0] - v));
    }
  EXPECT_LT(worst, 1e-12);
  EXPECT_LT(worst_x, 1e-8);  // the stretch term's pull along the loft
}

TEST(LoftSurfacer, StraightSectionsGiveThePlaneAndInterpolatedSectionsAreExact) {
  Sections s;
  // Lines across a plane, the middle one lifted off it: the loft passes
  // through it only when it is interpolated.
  const double ys[] = {0, 0.3, 0.5, 0.7, 1};
  for (double y : ys) {
    // The comparison is exact because y is a copy of the literal 0.5 in the list.
    const double z = y == 0.5 ? 0.2 : 0.0;
    s.Add(new BSplineCurve(KnotVector(1, {0, 0, 1, 1}, -1), ControlPolygon({{0, y, z}, {1, y, z}})), y);
  }
  const LoftSurfacer loft;
  // With no inner knots the loft is a single cubic in v with four rows. A cubic that is zero at 0,
  // 0.3, 0.7 and 1 is zero throughout, so it cannot also reach 0.2 at 0.5, and this fit has to
  // miss the lifted section or the flat ones.
  std::unique_ptr<BSplineSurface> free(
      loft.BuildSurface(s.list, s.influences, s.parameters, {}, Cubic(0, 1), 1.0, 1e-9, 1e-9));
  // The same parameter is given twice on purpose: the repeated constraint must neither make the
  // build fail nor spoil the result.
  std::unique_ptr<BSplineSurface> held(
      loft.BuildSurface(s.list, s.influences, s.parameters, {0.5, 0.5}, Cubic(0, 1), 1.0, 1e-9, 1e-9));
  ASSERT_TRUE(free && held);
  EXPECT_FALSE(held->isRational());
  // Three coordinates per pole means that no weight was carried along from the solution into a
  // plain net.
  for (const auto& row : held->getControlPolyhedron().getControlPoints())
    for (const auto& p : row) EXPECT_EQ(p.size(), 3u);
  // Interpolated twice over: the row at 0.5 is the section's.
  for (double u : {0.0, 0.4, 1.0}) {
    // The parameters equal y, so v = 0.5 is the lifted section and the expected point is (u, 0.5,
    // 0.2).
    const std::vector<double> p = Eval(*held, u, 0.5);
    EXPECT_NEAR(p[0], u, 1e-12);
    EXPECT_NEAR(p[1], 0.5, 1e-12);
    EXPECT_NEAR(p[2], 0.2, 1e-12);
    EXPECT_GT(std::fabs(Eval(*free, u, 0.5)[2] - 0.2), 1e-3);
  }
  // All sections in the plane: the plane itself, whatever the weights.
  Sections flat;
  for (double y : ys)
    flat.Add(new BSplineCurve(KnotVector(1, {0, 0, 1, 1}, -1), ControlPolygon({{0, y, 0}, {1, y, 0}})), y);
  // The last two arguments are raised from 1e-9 to 1e-3 here. With z zero in all the sections they
  // have nothing to pull out of the plane, and only z is checked.
  std::unique_ptr<BSplineSurface> plane(
      loft.BuildSurface(flat.list, flat.influences, flat.parameters, {}, Cubic(0, 1), 1.0, 1e-3, 1e-3));
  ASSERT_TRUE(plane);
  for (double u : {0.0, 0.5, 1.0})
    for (double v : {0.0, 0.25, 0.9}) EXPECT_NEAR(Eval(*plane, u, v)[2], 0.0, 1e-15);
}

// Each case takes five sound sections and alters one thing, so a null result can be put down to
// that change.
TEST(LoftSurfacer, RefusedInputsGiveNull) {
  const KnotVector good = Cubic(0, 0.1);
  auto reshape = [](Sections& s, const std::function<void(Sections&)>& f) { f(s); };
  const struct {
    const char* what;
    std::function<void(Sections&)> change;
    std::vector<double> interpolate;
    KnotVector knots;
  } cases[] = {
      {"no sections", [](Sections& s) { s.list.clear(), s.influences.clear(), s.parameters.clear(); }, {}, good},
      {"a single section", [](Sections& s) { s.list.resize(1), s.influences.resize(1), s.parameters.resize(1); }, {}, good},
      {"an influence short", [](Sections& s) { s.influences.pop_back(); }, {}, good},
      {"a loft parameter short", [](Sections& s) { s.parameters.pop_back(); }, {}, good},
      {"more interpolation parameters than sections", [](Sections&) {}, {0, 0, 0, 0, 0, 0, 0}, good},
      {"a loft knot vector that fails its check", [](Sections&) {}, {}, KnotVector(3, {0, 0.1}, -1)},
      {"the first loft parameter off the start", [](Sections& s) { s.parameters.front() = 0.001; }, {}, good},
      {"the last loft parameter off the end", [](Sections& s) { s.parameters.back() = 0.099; }, {}, good},
      {"a section of another degree",
       [](Sections& s) {
         // Add keeps the new curve alive in owned and appends it to the three lists. It is then
         // moved over an existing entry and the appended entries are dropped, which leaves five of
         // each, so the lengths cannot be the reason for the refusal. The cases below work the
         // same way.
         s.Add(new BSplineCurve(KnotVector(1, {0, 0, 1, 1}, -1), ControlPolygon({{0, 0, 0}, {1, 0, 0}})), 0.1);
         s.list[2] = s.list.back();
         s.list.pop_back(), s.influences.pop_back(), s.parameters.pop_back();
       },
       {}, good},
      {"a section with another knot",
       [](Sections& s) {
         // Same degree as the arcs, but the inner knot 0.5 brings a fourth pole.
         s.Add(new BSplineCurve(KnotVector(2, {0, 0, 0, 0.5, 1, 1, 1}, -1),
                                ControlPolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})),
               0.1);
         s.list[1] = s.list.back();
         s.list.pop_back(), s.influences.pop_back(), s.parameters.pop_back();
       },
       {}, good},
      {"a section on other knots",
       [](Sections& s) {
         // Degree and pole count match the arcs; only the range [0, 2] differs.
         s.Add(new BSplineCurve(KnotVector(2, {0, 0, 0, 2, 2, 2}, -1), ControlPolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})),
               0.1);
         s.list[3] = s.list.back();
         s.list.pop_back(), s.influences.pop_back(), s.parameters.pop_back();
       },
       {}, good},
      {"a periodic section",
       [](Sections& s) {
         // The knot values are those of an ordinary clamped section, and the 0 in place of -1 is
         // what makes it periodic.
         s.Add(new BSplineCurve(KnotVector(2, {0, 0, 0, 1, 1, 1}, 0), ControlPolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})),
               0.1);
         s.list[3] = s.list.back();
         s.list.pop_back(), s.influences.pop_back(), s.parameters.pop_back();
       },
       {}, good},
      {"a section of another dimension",
       [](Sections& s) {
         s.Add(new BSplineCurve(KnotVector(2, {0, 0, 0, 1, 1, 1}, -1), ControlPolygon({{0, 0}, {1, 0}, {1, 1}})), 0.1);
         s.list[3] = s.list.back();
         s.list.pop_back(), s.influences.pop_back(), s.parameters.pop_back();
       },
       {}, good},
      {"a null section", [](Sections& s) { s.list[2] = nullptr; }, {}, good},
  };
  const LoftSurfacer loft;
  for (const auto& c : cases) {
    // Built afresh for each case, since the change spoils the lists.
    Sections s = CylinderSections(5);
    reshape(s, c.change);
    EXPECT_EQ(loft.BuildSurface(s.list, s.influences, s.parameters, c.interpolate, c.knots, 1.0, 1e-9, 1e-9), nullptr)
        << c.what;
  }
  // Without interpolation parameters the same sections loft.
  Sections s = CylinderSections(5);
  // Shows that the sections and knots the cases start from are accepted as they are.
  std::unique_ptr<BSplineSurface> ok(loft.BuildSurface(s.list, s.influences, s.parameters, {}, good, 1.0, 1e-9, 1e-9));
  EXPECT_TRUE(ok);
}

TEST(LoftSurfacer, PlainSectionsGivePlainNetsAndAPlainFirstSectionTakesTheSecondsWeights) {
  Sections s = CylinderSections(4);
  // The first section as the plain polygon of the arc.
  const BSplineCurve& arc = *s.list[0];
  // The new curve is complete before the assignment frees the old one, so reading through arc is
  // fine here but not afterwards. The entry in list still points to the freed curve until the next
  // line replaces it.
  s.owned[0] = std::make_unique<BSplineCurve>(arc.getKnotVector(), ControlPolygon(arc.getControlPolygon().getControlPoints()));
  s.list[0] = s.owned[0].get();
  const LoftSurfacer loft;
  // One weighted section is enough to make the surface rational, so the plain first section needs
  // weights too.
  std::unique_ptr<BSplineSurface> mixed(
      loft.BuildSurface(s.list, s.influences, s.parameters, {0.0}, Cubic(0, 0.1), 1.0, 1e-9, 1e-9));
  ASSERT_TRUE(mixed);
  ASSERT_TRUE(mixed->isRational());
  // Interpolated at 0: the first row is the first section in homogeneous
  // form with the second section's weights.
  const auto& net = mixed->getControlPolyhedron();
  // The loft knots are clamped, so row 0 alone defines the surface at v = 0.
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(net.getWeight(c, 0), s.list[1]->getControlPolygon().getWeight(c), 1e-12);

  Sections lines;
  for (double y : {0.0, 0.5, 1.0})
    lines.Add(new BSplineCurve(KnotVector(1, {0, 0, 1, 1}, -1), ControlPolygon({{0, y, 0}, {1, y, y}})), y);
  // Six knots of degree 2 give three rows, as many as there are sections.
  std::unique_ptr<BSplineSurface> plain(
      loft.BuildSurface(lines.list, lines.influences, lines.parameters, {}, KnotVector(2, {0, 0, 0, 1, 1, 1}, -1), 1.0,
                        1e-9, 1e-9));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->isRational());
  // A plain net still answers getWeight, with exactly 1 for each pole.
  for (int v = 0; v < 3; ++v)
    for (int u = 0; u < 2; ++u) EXPECT_EQ(plain->getControlPolyhedron().getWeight(u, v), 1.0);
}

TEST(LoftSurfacer, APeriodicLoftRepeatsItsFirstControlRows) {
  // Sections round a closed loop: circles' worth of lines about the z axis.
  Sections s;
  const int n = 8;
  // Runs to n inclusive: the ninth section lies where the first does, at parameter 8, and closes
  // the loop.
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * M_PI * i / n;
    s.Add(new BSplineCurve(KnotVector(1, {0, 0, 1, 1}, -1),
                           ControlPolygon({{std::cos(a), std::sin(a), 0}, {std::cos(a), std::sin(a), 1}})),
          static_cast<double>(i));
  }
  // Uniform periodic cubic over [0, 8] with its wrapped poles: 11 rows.
  std::vector<double> k;
  // 15 knots of degree 3 give 15 - 3 - 1 = 11 poles, and the range runs from the fourth knot, 0,
  // to the twelfth, 8.
  for (int j = -3; j <= 11; ++j) k.push_back(j);
  const KnotVector periodic(3, k, 2);
  const LoftSurfacer loft;
  std::unique_ptr<BSplineSurface> surface(
      loft.BuildSurface(s.list, s.influences, s.parameters, {}, periodic, 1.0, 1e-9, 1e-9));
  ASSERT_TRUE(surface);
  // The outer index runs along the loft and the inner one along the section.
  const auto& rows = surface->getControlPolyhedron().getControlPoints();
  // Must stop the test on a mismatch, because the loop reads up to row 10.
  ASSERT_EQ(rows.size(), 11u);
  // Eight spans make one turn, so row 8 + i has to equal row i for the three rows that wrap.
  for (int i = 0; i < 3; ++i)
    for (int u = 0; u < 2; ++u)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(rows[static_cast<size_t>(i)][u][c], rows[static_cast<size_t>(8 + i)][u][c], 1e-12);
}

}  // namespace
