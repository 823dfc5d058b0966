// Curve parameterizers: the knot-factor rules (uniform, centripetal, chord,
// general; exponents out of range; coincident points) and refinement of
// parameters onto a curve through the kernel, in a millimetre part.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "datum_fixtures.h"
#include "surfaces/math/curve_parameterizers.h"
#include "ledger/ki.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace {

using Vorn::ModlMath::BSplineCurve;
using Vorn::ModlMath::ControlPolygon;
using Vorn::ModlMath::CurveFitPnt;
using Vorn::ModlMath::CurveParameterizerKnotFactor;
using Vorn::ModlMath::CurveParameterizerRefine;
using Vorn::ModlMath::KnotVector;

// Gives lists of fit points to the parameterizers and checks the parameters written back into
// them, first for the rules that use only the distances between points, then for refinement onto a
// curve. The points are bare allocations shared by pointer, so a test reads results through the
// parameterizer's list and ends with ClearFitPoints on one holder only. The starting parameter -7
// lies outside all the ranges used here, so a point that was not touched can be told from one that
// was set.
std::vector<CurveFitPnt*> Points(const std::vector<std::vector<double>>& coords) {
  std::vector<CurveFitPnt*> out;
  for (const auto& c : coords) {
    out.push_back(new CurveFitPnt(c));
    out.back()->m_parameter = -7.0;
  }
  return out;
}

std::vector<double> Parameters(const Vorn::ModlMath::ICurveParameterizer& p) {
  std::vector<double> t;
  for (const CurveFitPnt* f : p.GetFitPoints()) t.push_back(f->m_parameter);
  return t;
}

// The length check comes first because the loop indexes both lists. Being an ASSERT, it leaves
// only this helper and not the calling test.
void ExpectParameters(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << "point " << i;
}

// Each span is in proportion to the gap between its points raised to the factor. The gaps here are
// 1, 2 and 4: factor 1 gives 1/7 and 3/7, factor 0.5 gives 1/4.414 = 0.227 and 2.414/4.414 =
// 0.547, and factor 0 makes the spans equal.
TEST(KnotFactorParameterizer, RulesByExponent) {
  // Points at 0, 1, 3 and 7 on a line.
  const std::vector<std::vector<double>> line = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {7, 0, 0}};
  const double s = std::sqrt(1.0) + std::sqrt(2.0) + std::sqrt(4.0);
  const double q = 1.0 + std::pow(2.0, 0.25) + std::pow(4.0, 0.25);
  const struct {
    // The factor passed in and the one kept. Values outside 0 to 1 go to the nearer end, so -0.3
    // is kept as 0 and 1.7 as 1, while NaN becomes 0.
    double factor, stored;
    std::vector<double> want;
  } cases[] = {
      {0.0, 0.0, {0, 1.0 / 3, 2.0 / 3, 1}},
      {-0.3, 0.0, {0, 1.0 / 3, 2.0 / 3, 1}},
      {NAN, 0.0, {0, 1.0 / 3, 2.0 / 3, 1}},
      {0.5, 0.5, {0, 1 / s, (1 + std::sqrt(2.0)) / s, 1}},
      {1.0, 1.0, {0, 1.0 / 7, 3.0 / 7, 1}},
      {1.7, 1.0, {0, 1.0 / 7, 3.0 / 7, 1}},
      {0.25, 0.25, {0, 1 / q, (1 + std::pow(2.0, 0.25)) / q, 1}},
  };
  for (const auto& c : cases) {
    CurveParameterizerKnotFactor p(Points(line), c.factor);
    p.Parameterize(0.0, 1.0, 0, nullptr);
    EXPECT_EQ(p.GetKnotFactor(), c.stored) << c.factor;
    ExpectParameters(Parameters(p), c.want);
    p.ClearFitPoints();
    EXPECT_TRUE(p.GetFitPoints().empty());
  }
}

TEST(KnotFactorParameterizer, CoincidentPointsSingleAndEmptyLists) {
  // With no distance between the points the chord rule would divide zero by zero. Equal steps are
  // expected instead: 2 / 4 = 0.5 from 1 to 3.
  CurveParameterizerKnotFactor same(Points({{2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}}), 1.0);
  same.Parameterize(1.0, 3.0, 0, nullptr);
  ExpectParameters(Parameters(same), {1.0, 1.5, 2.0, 2.5, 3.0});
  same.ClearFitPoints();
  CurveParameterizerKnotFactor one(Points({{1, 2, 3}}), 1.0);
  one.Parameterize(0.0, 2.0, 0, nullptr);
  // A lone point gets the end of the range, not its start.
  ExpectParameters(Parameters(one), {2.0});
  // A range that does not increase changes nothing.
  one.Parameterize(2.0, 2.0, 0, nullptr);
  one.Parameterize(3.0, 1.0, 0, nullptr);
  ExpectParameters(Parameters(one), {2.0});
  one.ClearFitPoints();
  CurveParameterizerKnotFactor none(0.5);
  none.Parameterize(0.0, 1.0, 0, nullptr);
  EXPECT_TRUE(none.GetFitPoints().empty());
}

TEST(KnotFactorParameterizer, ListOperationsShareButDoNotOwn) {
  std::vector<CurveFitPnt*> pts = Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  CurveParameterizerKnotFactor p(pts, 1.0);
  CurveParameterizerKnotFactor copy(p);
  // Compares pointers, so the copy must hold the very same points and not duplicates of them.
  EXPECT_EQ(copy.GetFitPoints(), pts);
  auto* extra = new CurveFitPnt({5, 0, 0});
  p.InsertFitPoint(1, extra);
  EXPECT_EQ(p.GetFitPoint(1), extra);
  // Index 4 equals the length after the first insertion, so this appends, and extra is now in the
  // list twice.
  p.InsertFitPoint(4, extra);
  EXPECT_EQ(p.GetFitPoint(4), extra);
  // The last entry goes first; removing index 1 before it would move it down to 3.
  p.RemoveFitPoint(4);
  p.RemoveFitPoint(1);
  EXPECT_EQ(p.GetFitPoints(), pts);
  // Removal only takes the pointer out of the list, so the test still has to delete the point
  // itself.
  delete extra;
  // Empties the list of p and leaves the points alive, since the copy still refers to them and
  // clears them below.
  p.ReplaceFitPoints({});
  EXPECT_TRUE(p.GetFitPoints().empty());
  copy.ClearFitPoints();
}

class RefineParameterizer : public fixtures::MillimetrePart {};

// A straight curve along x from 0 to 10 (kernel lengths) over [0, 2].
BSplineCurve Line() { return BSplineCurve(KnotVector(1, {0, 0, 2, 2}, -1), ControlPolygon({{0, 0, 0}, {10, 0, 0}})); }

TEST_F(RefineParameterizer, ParametersOfTheNearestPointsMappedOntoTheRange) {
  BSplineCurve line = Line();
  // Taken before the run, so that the later comparison shows whether kernel entities were left
  // behind.
  const int entities = VXP_entity_count();
  CurveParameterizerRefine p(Points({{0, 1, 0}, {2, 1, 0}, {5, -1, 0}, {8, 0, 3}, {10, 0, 0}}));
  EXPECT_EQ(p.GetAlgorithmVersion(), 90);
  p.Parameterize(0.0, 1.0, 0, &line);
  // The offsets in y and z do not move the feet, which lie at x = 0, 2, 5, 8 and 10. On the
  // curve's own range [0, 2] these are 0, 0.4, 1, 1.6 and 2, and halving them maps them onto [0,
  // 1].
  ExpectParameters(Parameters(p), {0.0, 0.2, 0.5, 0.8, 1.0});
  EXPECT_EQ(VXP_entity_count(), entities);  // the kernel copy is gone
  p.ClearFitPoints();
}

TEST_F(RefineParameterizer, PointsOutOfOrderWaitAndAreSpreadBetweenAcceptedOnes) {
  BSplineCurve line = Line();
  // The third point's foot (2) is behind the second's (4); the fifth's (1)
  // behind all.
  CurveParameterizerRefine p(Points({{0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {6, 0, 0}, {1, 0, 0}, {10, 0, 0}}));
  p.Parameterize(0.0, 10.0, 0, &line);
  // The accepted points are 0, 4, 6 and 10. The third lies between 4 and 6 and gets 5; the fifth
  // lies between 6 and 10 and gets 8.
  ExpectParameters(Parameters(p), {0.0, 4.0, 5.0, 6.0, 8.0, 10.0});
  // Below version 90 a point is taken wherever it lies in the range.
  p.SetAlgorithmVersion(89);
  p.Parameterize(0.0, 10.0, 0, &line);
  ExpectParameters(Parameters(p), {0.0, 4.0, 2.0, 6.0, 1.0, 10.0});
  CurveParameterizerRefine copy(p);
  // The copy starts at version 90 although p was set to 89, so code that copies a parameterizer
  // must set the version again. It shares its points with p, which is why only p clears them.
  EXPECT_EQ(copy.GetAlgorithmVersion(), 90);
  p.ClearFitPoints();
}

TEST_F(RefineParameterizer, UnusableInputsLeaveTheParameters) {
  BSplineCurve line = Line();
  // All the knots are equal, so the curve's range has no length to map from.
  const BSplineCurve empty(KnotVector(1, {1, 1, 1, 1}, -1), ControlPolygon({{0, 0, 0}, {10, 0, 0}}));
  const struct {
    const char* what;
    std::vector<std::vector<double>> points;
    BSplineCurve* curve;
    double start, end;
  } cases[] = {
      {"points of two coordinates", {{0, 0}, {5, 0}, {10, 0}}, &line, 0, 1},
      {"no curve", {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, nullptr, 0, 1},
      {"an empty range", {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, &line, 1, 1},
      {"a curve without range", {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, const_cast<BSplineCurve*>(&empty), 0, 1},
  };
  for (const auto& c : cases) {
    CurveParameterizerRefine p(Points(c.points));
    p.Parameterize(c.start, c.end, 0, c.curve);
    // Checks each point, so an input refused halfway through would show as well.
    for (double t : Parameters(p)) EXPECT_EQ(t, -7.0) << c.what;
    p.ClearFitPoints();
  }
}

// A nearest-point query that finds nothing (the kernel fails it) leaves the
// point waiting, never at the start of the range.
TEST_F(RefineParameterizer, AQueryThatFindsNothingIsRejected) {
  BSplineCurve line = Line();
  CurveParameterizerRefine p(Points({{0, 0, 0}, {3, 0, 0}, {5, 0, 0}, {9, 0, 0}, {10, 0, 0}}));
  // A run without faults counts the kernel calls, which gives the loop below its limit.
  const long calls = [&] {
    const long before = VXT_call_count();
    p.Parameterize(0.0, 10.0, 0, &line);
    return VXT_call_count() - before;
  }();
  ASSERT_GT(calls, 3);
  // Each kernel call fails in turn: the copy, each query, the deletion.
  VXP_set_error_handler(nullptr);
  for (long k = 1; k <= calls; ++k) {
    // Puts the mark back before each run, as the previous one may have set the parameters.
    for (CurveFitPnt* f : p.GetFitPoints()) f->m_parameter = -7.0;
    VXT_fail_call(static_cast<int>(k), VX_ERROR_general_failure);
    p.Parameterize(0.0, 10.0, 0, &line);
    // Disarms the fault, so that a run which ended before call k does not pass it on to later
    // kernel calls.
    VXT_fail_call(0, 0);
    // Either nothing was done (no kernel copy) or the parameters increase.
    const std::vector<double> t = Parameters(p);
    // The first point still at -7 means that the run gave up before setting parameters, which is a
    // permitted outcome.
    if (t[0] == -7.0) continue;
    // The increase must be strict: a failed query taken as parameter 0 would put its point level
    // with the first one and fail here.
    for (size_t i = 1; i < t.size(); ++i) EXPECT_GT(t[i], t[i - 1]) << "kernel call " << k;
  }
  // Puts back the handler that was taken off before the loop, for the tests that follow.
  KI_install_error_handler();
  p.ClearFitPoints();
}

}  // namespace
