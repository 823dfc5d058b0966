// Cross-section records, the geometry checker chain and the section set's
// placement rules.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "surface_math_fixtures.h"
#include "surfaces/math/cross_section_surfacer.h"
#include "surfaces/math/geometry_checker_chain.h"

namespace {

using namespace surface_math_fixtures;
using Vorn::ModlMath::CrossSectionLoftingInfo;
using Vorn::ModlMath::CrossSectionSet;
using Vorn::ModlMath::GeometryCheckerChain;
using Vorn::ModlMath::IGeometryChecker;

// A straight section from (0, 0, 0) to (1, 0, 0) whose end contacts sit at
// the given points, with the given orders.
CrossSectionGeoInfo* LineSection(double parameter, const Point3& start, const Point3& end, int startOrder = 2,
                                 int endOrder = 2) {
  // The curve runs along x from 0 to 1 whatever points are passed; start and end only place the
  // contacts. A contact point off the curve's end therefore makes a gap of known size for the wall
  // test to measure.
  auto* curve = new BSplineCurve(KnotVector(1, {0, 0, 1, 1}, -1), ControlPolygon({{0, 0, 0}, {1, 0, 0}}));
  const CrvDGSrfPntContactConstraint contacts[2] = {PlaneContact(start, {1, 0, 0}, {0, 1, 0}, startOrder),
                                                    PlaneContact(end, {1, 0, 0}, {0, 1, 0}, endOrder)};
  // The start has two tolerances and the end four, independent of the orders passed in, so tests
  // can tell tolerance counts and contact orders apart.
  const std::vector<double> tol[2] = {{1e-3, 0.01}, {1e-3, 0.01, 0.1, 0.1}};
  return new CrossSectionGeoInfo(curve, parameter, contacts, tol, 1e-3);
}

TEST(CrossSectionRecords, ContactsByEndAndTheWallTouch) {
  std::unique_ptr<CrossSectionGeoInfo> s(LineSection(0.5, {0, 0, 0}, {1, 0.25, 0}, 1, 4));
  // An end index out of range is clamped, not refused: 5 reads end 1 and -1 reads end 0.
  EXPECT_EQ(s->GetContact(5).AskOrderOfContact(), 4);
  EXPECT_EQ(s->GetContact(-1).AskOrderOfContact(), 1);
  EXPECT_EQ(s->GetContactTolerance(7).size(), 4u);
  EXPECT_EQ(s->GetMaxOrderOfContact(), 4);
  EXPECT_TRUE(s->DoesContactTouchWall(0, 0.0));
  EXPECT_TRUE(s->DoesContactTouchWall(3, 0.25 - 1e-10));  // clamped to end 1, exactly at the slack
  // The end contact lies 0.25 from the curve's end. A tolerance short of that by 1e-10 still
  // counts as touching, one short by 1e-9 does not.
  EXPECT_FALSE(s->DoesContactTouchWall(1, 0.25 - 1e-9));
  // The copy has a curve of its own.
  const CrossSectionGeoInfo copy(*s);
  EXPECT_NE(copy.GetSectionCurve(), s->GetSectionCurve());
  EXPECT_EQ(copy.GetSectionCurve()->getNumCp(), 2);
  const CrvDGSrfPntContactConstraint none[2];
  const std::vector<double> tol[2] = {{1.0}, {1.0}};
  // A record may have no curve. It then touches no wall, however large the tolerance, and copying
  // it has to keep the null instead of cloning a curve.
  const CrossSectionGeoInfo bare(nullptr, 0.0, none, tol, 1.0);
  EXPECT_FALSE(bare.DoesContactTouchWall(0, 100));
  EXPECT_FALSE(bare.DoesContactTouchWall(1, 100));
  const CrossSectionGeoInfo bareCopy(bare);
  EXPECT_EQ(bareCopy.GetSectionCurve(), nullptr);
}

TEST(CrossSectionRecords, LoftingRecordSlots) {
  std::unique_ptr<CrossSectionGeoInfo> s(LineSection(0.5, {0, 0, 0}, {1, 0, 0}, 1, 4));
  CrossSectionLoftingInfo r(*s);
  EXPECT_EQ(r.m_influence, 1.0);
  EXPECT_FALSE(r.m_fixed);
  EXPECT_NE(r.m_section.GetSectionCurve(), s->GetSectionCurve());
  // Slots follow the order of contact, not the number of tolerances: the start has order 1 and two
  // tolerances, and gets one slot. Until a check writes to them, the slots count as passed.
  r.SizeEndResults();
  ASSERT_EQ(r.m_endPassed[0].size(), 1u);
  ASSERT_EQ(r.m_endPassed[1].size(), 4u);
  EXPECT_TRUE(r.Passes());
  r.SetEndDeviation(1, 2, 0.7);
  // One failed slot at either end is enough to make the whole record fail.
  r.SetEndPassed(1, 2, false);
  EXPECT_EQ(r.m_endDeviations[1][2], 0.7);
  EXPECT_FALSE(r.Passes());
  // Order 3 on an end with one slot writes that slot; below 0 the first.
  r.SetEndDeviation(0, 3, 0.2);
  EXPECT_EQ(r.m_endDeviations[0][0], 0.2);
  r.SetEndDeviation(1, -4, 0.3);
  EXPECT_EQ(r.m_endDeviations[1][0], 0.3);
  // Both kinds of failure are now set, the interior flag and the slot for order 2 at end 1. The
  // reset must clear both for Passes() to hold again, and it keeps the slots, so the deviation
  // read below is still there and is zero.
  r.m_interiorPassed = false;
  r.ResetCheckResults();
  EXPECT_TRUE(r.Passes());
  EXPECT_EQ(r.m_endDeviations[1][2], 0.0);
  // Without slots nothing is written.
  CrossSectionLoftingInfo unsized(*s);
  unsized.SetEndPassed(0, 0, false);
  EXPECT_TRUE(unsized.Passes());
}

// Returns a canned verdict and report. The run counter shows whether the chain reached this
// checker, which the verdict alone cannot tell.
struct StubChecker : IGeometryChecker {
  bool pass;
  std::vector<double> values;
  std::vector<std::pair<double, double>> locations;
  int runs = 0;
  StubChecker(bool p, std::vector<double> v, std::vector<std::pair<double, double>> l)
      : pass(p), values(std::move(v)), locations(std::move(l)) {}
  bool ExecuteCheck() override {
    ++runs;
    return pass;
  }
  void ReportCheckResult(std::vector<double>& v, std::vector<std::pair<double, double>>& l) override {
    v = values;
    l = locations;
  }
};

TEST(GeometryCheckerChain, QuitAtFailureAndMergedLocations) {
  GeometryCheckerChain empty;
  std::vector<double> v = {9};
  std::vector<std::pair<double, double>> l = {{9, 9}};
  EXPECT_TRUE(empty.ExecuteCheck());
  // The report replaces what the caller's vectors held, so the 9s must be gone even though no
  // checker contributes anything.
  empty.ReportCheckResult(v, l);
  EXPECT_TRUE(v.empty() && l.empty());

  // The first location of b is 1e-11 away from that of a, close enough to count as the same place;
  // its second is distinct.
  StubChecker a(true, {0.2}, {{1.0, 1.0}}), b(false, {0.5, 0.1}, {{1.0 + 1e-11, 1.0}, {2.0, 2.0}}),
      c(true, {}, {});
  GeometryCheckerChain chain;
  // The chain is handed addresses of objects on the stack, so they have to outlive its use and it
  // must not delete them.
  chain.PushBack(&a);
  chain.PushBack(&b);
  chain.PushBack(&c);
  EXPECT_EQ(chain.Size(), 3);
  EXPECT_FALSE(chain.ExecuteCheck());
  EXPECT_EQ(c.runs, 0);
  chain.SetQuitAtFailure(false);
  // With quitting off, c runs as well and the chain returns true although b failed. In this mode
  // the failure has to be read from the report, not from the return value.
  EXPECT_TRUE(chain.ExecuteCheck());
  EXPECT_EQ(c.runs, 1);
  chain.ReportCheckResult(v, l);
  // For a shared location the first report wins, not the larger value: 0.2 from a stays and 0.5
  // from b is dropped along with its location.
  EXPECT_EQ(v, (std::vector<double>{0.2, 0.1}));
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1].first, 2.0);
  chain.SetAvoidSameLocationsInReport(false);
  chain.ReportCheckResult(v, l);
  EXPECT_EQ(v, (std::vector<double>{0.2, 0.5, 0.1}));
  // A report that does not pair up: the plain aggregation of all, once.
  chain.SetAvoidSameLocationsInReport(true);
  // Two values against one location cannot be matched up, so merging is given up for the whole
  // report: the 0.5 dropped earlier returns, giving five values and 1 + 2 + 1 = 4 locations.
  StubChecker odd(false, {0.3, 0.4}, {{5, 5}});
  chain.PushBack(&odd);
  chain.ReportCheckResult(v, l);
  EXPECT_EQ(v, (std::vector<double>{0.2, 0.5, 0.1, 0.3, 0.4}));
  EXPECT_EQ(l.size(), 4u);
  chain.Clear();
  EXPECT_EQ(chain.Size(), 0);
}

// Sections along a sweep 0..range, or none at the parameters given.
struct LineGenerator : Vorn::ModlMath::ICrossSectionGenerator {
  std::vector<double> missing;
  double startTolerance = 1e-3, endTolerance = 1e-3, interior = 1e-3;
  CrossSectionGeoInfo* ProduceCrossSection(double x) override {
    for (double m : missing)
      if (std::fabs(m - x) < 1e-12) return nullptr;
    auto* curve = new BSplineCurve(KnotVector(1, {0, 0, 1, 1}, -1), ControlPolygon({{0, x, 0}, {1, x, 0}}));
    const CrvDGSrfPntContactConstraint contacts[2] = {PlaneContact({0, x, 0}, {1, 0, 0}, {0, 1, 0}, 1),
                                                      PlaneContact({1, x, 0}, {1, 0, 0}, {0, 1, 0}, 2)};
    const std::vector<double> tol[2] = {{startTolerance}, {endTolerance, 0.01}};
    return new CrossSectionGeoInfo(curve, x, contacts, tol, interior);
  }
};

// Keeps the set's own order without sorting, so comparing the result also checks that the set
// stays ordered by parameter.
std::vector<double> LoftParameters(const CrossSectionSet& set) {
  std::vector<double> p;
  for (const CrossSectionLoftingInfo* r : set.GetLoftSections()) p.push_back(r->m_section.GetParameter());
  return p;
}

TEST(CrossSectionSet, BuildingWeighsEndsByTheirTolerances) {
  LineGenerator g;
  const CrossSectionSet set(KnotVector(3, {0, 0, 0, 0, 1, 1, 1, 1}, -1), &g);
  const struct {
    double start, end, interior, influence;
  } cases[] = {{1e-3, 1e-3, 1e-3, 1.0}, {2000, 1e-3, 1e-3, 0.5}, {1e-3, 2000, 1e-3, 0.5}, {2000, 2000, 1e-3, 0.001},
               {1e-3, 1e-3, 2000, 0.001}};
  for (const auto& c : cases) {
    // The generator is changed after the set was made. This works because the set holds a pointer
    // to it and asks it anew for each section built.
    g.startTolerance = c.start;
    g.endTolerance = c.end;
    g.interior = c.interior;
    std::unique_ptr<CrossSectionLoftingInfo> r(set.BuildACrossSection(0.5));
    ASSERT_TRUE(r);
    // One end with a tolerance of 2000 halves the influence. Both ends that loose, or the interior
    // alone, bring it down to 0.001.
    EXPECT_EQ(r->m_influence, c.influence);
    EXPECT_EQ(r->m_endPassed[0].size(), 1u);
    EXPECT_EQ(r->m_endPassed[1].size(), 2u);
  }
  g.missing = {0.25};
  EXPECT_EQ(set.BuildACrossSection(0.25), nullptr);
}

TEST(CrossSectionSet, InsertionRules) {
  LineGenerator g;
  g.missing = {0.6};
  CrossSectionSet set(KnotVector(3, {0, 0, 0, 0, 1, 1, 1, 1}, -1), &g);
  // The minimum span scales with the knot range: 0.002 for 0..1, and 0.1 for the range 0..50 used
  // in a later test.
  EXPECT_DOUBLE_EQ(set.GetMinSectionSpan(), 0.002);
  EXPECT_EQ(set.InsertACrossSection(nullptr), 4015209);
  // The topmost section goes in first, since sections above the existing ones are refused. The
  // other tests insert in the same order.
  EXPECT_EQ(set.InsertACrossSection(set.BuildACrossSection(1.0)), 0);
  // A refused section still belongs to the caller, hence the unique_ptr; an accepted one is left
  // to the set.
  std::unique_ptr<CrossSectionLoftingInfo> above(set.BuildACrossSection(1.5));
  EXPECT_EQ(set.InsertACrossSection(above.get()), 4015209);
  std::unique_ptr<CrossSectionLoftingInfo> same(set.BuildACrossSection(1.0 + 1e-12));
  EXPECT_EQ(set.InsertACrossSection(same.get()), 4015209);
  // Two parameters closer than the knot tolerance give one section; one
  // within the minimum span of a neighbour, one above every section and one
  // the generator has nothing for are dropped.
  std::vector<double> p = {0.5, 0.0, 0.5 + 1e-12, 0.501, 0.999, 0.6, 1.2};
  // Only 0.0 and 0.5 survive. 0.501 and 0.999 are each 0.001 from a neighbour, under the span of
  // 0.002. The call still returns 0, because something was inserted.
  EXPECT_EQ(set.InsertCrossSectionsAt(p), 0);
  EXPECT_TRUE(p.empty());
  EXPECT_EQ(LoftParameters(set), (std::vector<double>{0.0, 0.5, 1.0}));
  std::vector<double> dropped = {0.5005, 0.9995};
  // Nothing could be inserted, so the call reports an error, yet the list is emptied just as on
  // success.
  EXPECT_EQ(set.InsertCrossSectionsAt(dropped), 4015209);
  EXPECT_TRUE(dropped.empty());
  EXPECT_EQ(set.FindACrossSection(0.495, 0.01), set.GetLoftSections()[1]);
  EXPECT_EQ(set.FindACrossSection(0.45, 0.01), nullptr);
}

TEST(CrossSectionSet, InitialParametersAroundSections) {
  LineGenerator g;
  const KnotVector t(3, {0, 0, 0, 0, 50, 50, 50, 50}, -1);
  CrossSectionSet set(t, &g);
  ASSERT_EQ(set.InsertACrossSection(set.BuildACrossSection(30.0)), 0);
  std::vector<double> p;
  // The spreading rule acts in anchor intervals shorter than ten minimum
  // spans (1 here): none of these, so the values stand.
  set.MakeInitialParameters(t, 50, 10, p);
  // Index and value agree up to 29. Indices 30 to 48 then cover 29.1 to 30.9, about 0.1 apart
  // around the section at 30, and whole steps resume at 31.
  ASSERT_EQ(p.size(), 48u + 20u);
  EXPECT_DOUBLE_EQ(p[29], 29.0);
  EXPECT_NEAR(p[30], 29.1, 1e-12);
  EXPECT_NEAR(p[48], 30.9, 1e-12);
  EXPECT_DOUBLE_EQ(p[49], 31.0);
  // An anchor interval five minimum spans long with three candidates gets
  // them at its quarter points.
  CrossSectionSet narrow(KnotVector(3, {0, 0, 0, 0, 1, 1, 1, 1}, -1), &g);
  ASSERT_EQ(narrow.InsertACrossSection(narrow.BuildACrossSection(1.0)), 0);
  ASSERT_EQ(narrow.InsertACrossSection(narrow.BuildACrossSection(0.01)), 0);
  std::vector<double> c = {0.0, 0.001, 0.002, 0.009, 0.5};
  // The interval 0..0.01 is short enough to be spread, so 0.001, 0.002 and 0.009 move to even
  // spacing. 0.0 lies on its border and 0.5 in the long interval up to 1.0, so both stay.
  narrow.SpreadParametersNearSections(0.0, 1.0, c);
  EXPECT_EQ(c[0], 0.0);
  EXPECT_NEAR(c[1], 0.0025, 1e-15);
  EXPECT_NEAR(c[2], 0.005, 1e-15);
  EXPECT_NEAR(c[3], 0.0075, 1e-15);
  EXPECT_EQ(c[4], 0.5);
}

TEST(CrossSectionSet, TestSectionsAndTheirPromotion) {
  LineGenerator g;
  CrossSectionSet set(KnotVector(3, {0, 0, 0, 0, 1, 1, 1, 1}, -1), &g);
  ASSERT_EQ(set.InsertACrossSection(set.BuildACrossSection(1.0)), 0);
  std::vector<double> p = {0.0, 0.5, 0.503};
  ASSERT_EQ(set.InsertCrossSectionsAt(p), 0);
  // The loft parameters become 0, 10, 20 and 30, unlike the section parameters, so the 5.0
  // expected below shows that a test section takes the midpoint of both.
  for (size_t i = 0; i < set.GetLoftSections().size(); ++i)
    set.SetLoftParameter(static_cast<int>(i), 10.0 * static_cast<double>(i));
  set.BuildTestSections();
  ASSERT_EQ(set.GetTestSections().size(), 3u);
  const auto& tests = set.GetTestSections();
  EXPECT_DOUBLE_EQ(tests[0]->m_section.GetParameter(), 0.25);
  EXPECT_DOUBLE_EQ(tests[0]->m_loftParameter, 5.0);
  EXPECT_TRUE(tests[0]->m_refine);
  // Loft sections closer than twice the minimum span: no refinement there.
  EXPECT_FALSE(tests[1]->m_refine);
  // The middle test section, at 0.5015, is not flagged: promoted, it would lie 0.0015 from both
  // neighbours, under the minimum span of 0.002.
  EXPECT_EQ(set.CountFlaggedTestSections(), 2);
  // Built again, the same test sections are found.
  set.BuildTestSections();
  EXPECT_EQ(set.GetTestSections().size(), 3u);
  EXPECT_EQ(set.PromoteFlaggedTestSections(), 0);
  const std::vector<double> promoted = LoftParameters(set), want = {0.0, 0.25, 0.5, 0.503, 0.7515, 1.0};
  ASSERT_EQ(promoted.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(promoted[i], want[i], 1e-15);
  // The promoted sections leave the test list; the unflagged one remains, so a second promotion
  // finds nothing to do and returns the error.
  EXPECT_EQ(set.GetTestSections().size(), 1u);
  EXPECT_EQ(set.PromoteFlaggedTestSections(), 4015209);
}

TEST(CrossSectionSet, KinksAndTheirParameters) {
  // Section start points turning a corner at the third section.
  struct Corner : Vorn::ModlMath::ICrossSectionGenerator {
    CrossSectionGeoInfo* ProduceCrossSection(double x) override {
      // The start points run along x to (2, 0) and then along y, one unit of length per unit of
      // parameter.
      const double y = x <= 2 ? 0 : x - 2, px = x <= 2 ? x : 2;
      auto* curve = new BSplineCurve(KnotVector(1, {0, 0, 1, 1}, -1), ControlPolygon({{px, y, 0}, {px, y, 1}}));
      const CrvDGSrfPntContactConstraint contacts[2];
      const std::vector<double> tol[2] = {{1}, {1}};
      return new CrossSectionGeoInfo(curve, x, contacts, tol, 1);
    }
  } g;
  CrossSectionSet set(KnotVector(1, {0, 0, 4, 4}, -1), &g);
  ASSERT_EQ(set.InsertACrossSection(set.BuildACrossSection(4)), 0);
  std::vector<double> p = {0, 1, 2, 3};
  ASSERT_EQ(set.InsertCrossSectionsAt(p), 0);
  std::vector<int> kinks;
  set.FindKinks(0.866, kinks);
  // The steps between start points are (1, 0), (1, 0), (0, 1), (0, 1), so the direction changes
  // only at index 2.
  EXPECT_EQ(kinks, (std::vector<int>{2}));
  set.SetMinSectionSpan(0.25);
  std::vector<double> kp;
  set.MakeKinkParameters(kinks, kp);
  // Parameters fill the intervals on both sides of the kink at steps of the minimum span, 0.25,
  // leaving out 1, 2 and 3, where sections already stand.
  EXPECT_EQ(kp, (std::vector<double>{1.25, 1.5, 1.75, 2.25, 2.5, 2.75}));
  set.MarkFixed(2);
  std::vector<double> loft, fixed;
  set.CollectLoftParameters(loft, fixed);
  EXPECT_EQ(fixed.size(), 1u);
}

}  // namespace
