// The legacy cross-section surfacer in a millimetre part: the round between
// two perpendicular walls, its status codes, the section distribution and
// growth rules, the contact and interior measures, the error ranking, the
// minimum-radius check and a kernel failure at every call in turn.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "datum_fixtures.h"
#include "foundry/errors.h"
#include "kernel_faults.h"
#include "numerics/scale.h"
#include "splinework/loft_knots.h"
#include "surface_math_fixtures.h"
#include "surfaces/math/cross_section_surfacer_legacy.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace Vorn::ModlMath {

// The private steps, for the tests.
struct CrossSectionSurfacerLegacyAccess {
  using S = CrossSectionSurfacerLegacy;
  static int Initialize(S& s) { return s.InitializeCrossSections(); }
  static const std::vector<CrossSectionLoftingInfo*>& Loft(const S& s) { return s.m_loftSections; }
  static std::vector<CrossSectionLoftingInfo*>& Tests(S& s) { return s.m_testSections; }
  static int& Target(S& s) { return s.m_targetSpanCount; }
  static int& Iteration(S& s) { return s.m_iterationCount; }
  static int& Flagged(S& s) { return s.m_flaggedTestSections; }
  static std::vector<double>& Pending(S& s) { return s.m_pendingParameters; }
  static std::vector<double>& ErrorLocations(S& s) { return s.m_errorLocations; }
  static void IncreaseComplexity(S& s) { s.IncreaseComplexity(); }
  static void Analyze(S& s) { s.AnalyzeErrorLocations(); }
  static void SetSurface(S& s, BSplineSurface* surface) {
    s.SetResultSurface(surface);
    s.UpdateResultVXSurface();
  }
  static void DropSurface(S& s) {
    delete s.m_resultSurface;
    s.m_resultSurface = nullptr;
    s.UpdateResultVXSurface();
  }
  static bool Tangency(const S& s, const SURF_DERIVATIVES& wall, double u, double v, double tol, double& angle) {
    return s.TangencyAngleCheck(wall, u, v, tol, angle);
  }
  static bool Curvature(const S& s, const SURF_DERIVATIVES& wall, double u, double v, double tol, double& dev) {
    return s.CurvatureDeviationCheck(wall, u, v, tol, dev);
  }
  static bool Contact(const S& s, CrossSectionLoftingInfo* r) { return s.AssessContactError(r); }
  static bool Interior(const S& s, CrossSectionLoftingInfo* r) { return s.AssessInteriorError(r); }
  static void CheckMinRadius(S& s) { s.CheckMinRadiusCondition(); }
};

}  // namespace Vorn::ModlMath

namespace legacy_surfacer_tests {

using namespace surface_math_fixtures;
using Vorn::ModlMath::BSplineSurface;
using Vorn::ModlMath::ControlPolyhedron;
using Vorn::ModlMath::CrossSectionLoftingInfo;
using Vorn::ModlMath::CrossSectionSurfacerLegacy;
using Vorn::ModlMath::CurveParameterizerKnotFactor;
using Vorn::ModlMath::LoftKnotVectorRefinerErrorLocations;
using Vorn::ModlMath::SURF_DERIVATIVES;
using Access = Vorn::ModlMath::CrossSectionSurfacerLegacyAccess;

const KnotVector kTemplate(3, {0, 0, 0, 0, 100, 100, 100, 100}, -1);
const std::pair<double, double> kWholeRange[2] = {{0, 100}, {0, 100}};

// The round of radius 5 mm between the top wall z = 40 and the front wall
// y = 0 along x from 0 to 100 mm, in part lengths; the radius may swing
// along the edge, and a section's place along x may be bent away from its
// section parameter.
struct MillimetreFillet : FilletGenerator {
  double amplitude = 0.0;
  std::function<double(double)> place = [](double s) { return s; };
  MillimetreFillet() {
    r = 5;
    h = 40;
    length = 100;
    tolerances = {1e-4, 1e-4};
    interior = 1e-4;
  }
  CrossSectionGeoInfo* ProduceCrossSection(double s) override {
    const double base = r, x = place(s);
    r = base * (1 + amplitude * std::sin(2 * M_PI * x / length));
    CrossSectionGeoInfo* made = FilletGenerator::ProduceCrossSection(x);
    r = base;
    if (made) made->SetParameter(s);
    return made;
  }
  CrossSectionSurfacerLegacy::SectionCallback Callback() {
    return [this](double s) { return ProduceCrossSection(s); };
  }
};

class LegacySurfacerTest : public fixtures::MillimetrePart {};

Point3 SurfacePoint(const BSplineSurface& s, double u, double v) {
  std::vector<double> r;
  EXPECT_TRUE(s.Eval(u, v, {0}, {0}, r, nullptr));
  return r.size() == 3 ? Point3{r[0], r[1], r[2]} : Point3{0, 0, 0};
}

// Distance of the surface at loft parameter v from the section curve,
// sampled across.
double SectionGap(const BSplineSurface& s, const BSplineCurve& c, double v) {
  double gap = 0;
  for (int i = 0; i <= 10; ++i) {
    std::vector<std::vector<double>> e;
    EXPECT_TRUE(c.evaluate(0, i / 10.0, 0, e));
    const Point3 p = SurfacePoint(s, i / 10.0, v);
    gap = std::max(gap, std::hypot(p.x - e[0][0], p.y - e[0][1], p.z - e[0][2]));
  }
  return gap;
}

TEST_F(LegacySurfacerTest, CircularSectionsConvergeOnTheQuarterCylinderAndTheKernelCopyGoes) {
  MillimetreFillet g;
  CurveParameterizerKnotFactor chord(1.0);
  LoftKnotVectorRefinerErrorLocations refiner(0.5, 1);
  const int entities = VXP_entity_count();
  CrossSectionSurfacerLegacy s(kTemplate, kWholeRange, {}, g.Callback());
  s.SetParameterizer(&chord);
  s.SetLoftKnotVectorRefiner(&refiner);
  int status = -9;
  std::unique_ptr<BSplineSurface> surface(s.BuildSurface(&status));
  ASSERT_TRUE(surface);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(VXP_entity_count(), entities) << "the kernel copy of the result was left";
  EXPECT_TRUE(chord.GetFitPoints().empty());
  // Every point lies on the cylinder of radius 5 mm about (x, 5, 35).
  for (double u : {0.0, 0.3, 0.7, 1.0})
    for (double v : {0.0, 33.0, 100.0}) {
      const Point3 p = SurfacePoint(*surface, u, v);
      EXPECT_NEAR(std::hypot(p.y - 5, p.z - 35), 5, 1e-6) << u << " " << v;
      EXPECT_NEAR(p.x, v, 1e-6);
    }
  std::vector<Point3> points;
  std::vector<double> radii;
  s.AskMinRadiusViolations(points, radii);
  EXPECT_TRUE(points.empty());
}

// Each fixed section is interpolated at its own loft parameter, also when
// the loft parameters are not the section parameters.
TEST_F(LegacySurfacerTest, AFixedSectionIsInterpolatedAtItsOwnLoftParameter) {
  MillimetreFillet g;
  g.amplitude = 0.05;
  g.tolerances = {0.05, 0.05};
  g.interior = 0.05;
  g.place = [](double s) { return s * s / 100.0; };
  CurveParameterizerKnotFactor chord(1.0);
  CrossSectionSurfacerLegacy s(kTemplate, kWholeRange, {30.0, 70.0}, g.Callback());
  s.SetParameterizer(&chord);
  int status = -9;
  std::unique_ptr<BSplineSurface> surface(s.BuildSurface(&status));
  ASSERT_TRUE(surface);
  double loose = 0;
  int fixedSeen = 0;
  for (const CrossSectionLoftingInfo* r : Access::Loft(s)) {
    const double gap = SectionGap(*surface, *r->m_section.GetSectionCurve(), r->m_loftParameter);
    const double sp = r->m_section.GetParameter();
    if (std::fabs(sp - 30) < 1e-9 || std::fabs(sp - 70) < 1e-9) {
      ++fixedSeen;
      EXPECT_LT(gap, 1e-9) << sp;
      EXPECT_GT(std::fabs(r->m_loftParameter - sp), 1.0) << "loft parameters differ from section parameters";
    } else {
      loose = std::max(loose, gap);
    }
  }
  EXPECT_EQ(fixedSeen, 2);
  EXPECT_GT(loose, 1e-6) << "the other sections are approximated only";
}

// The codes: no end section (null, 2, no loft), a second loft that fails
// (null, -2), and a status 2 result that is a surface.
TEST_F(LegacySurfacerTest, StatusCodes) {
  CurveParameterizerKnotFactor chord(1.0);
  {
    int calls = 0;
    CrossSectionSurfacerLegacy s(kTemplate, kWholeRange, {}, [&](double) -> CrossSectionGeoInfo* {
      ++calls;
      return nullptr;
    });
    s.SetParameterizer(&chord);
    int status = -9;
    EXPECT_EQ(s.BuildSurface(&status), nullptr);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(calls, 1);
  }
  {
    // Sections made after the first distribution get an extra knot, so the
    // second loft finds them incompatible.
    MillimetreFillet g;
    g.amplitude = 0.05;
    g.tolerances = {1e-6, 1e-6};
    g.interior = 1e-6;
    int calls = 0;
    LoftKnotVectorRefinerErrorLocations refiner(0.5, 1);
    CrossSectionSurfacerLegacy s(kTemplate, kWholeRange, {}, [&](double x) {
      if (++calls > 41) g.incompatible = true;
      return g.ProduceCrossSection(x);
    });
    s.SetParameterizer(&chord);
    s.SetLoftKnotVectorRefiner(&refiner);
    const int entities = VXP_entity_count();
    int status = -9;
    EXPECT_EQ(s.BuildSurface(&status), nullptr);
    EXPECT_EQ(status, -2);
    EXPECT_EQ(VXP_entity_count(), entities);
  }
  {
    // Without a parameterizer no loft parameter is set and the first loft
    // fails.
    MillimetreFillet g;
    CrossSectionSurfacerLegacy s(kTemplate, kWholeRange, {}, g.Callback());
    int status = -9;
    EXPECT_EQ(s.BuildSurface(&status), nullptr);
    EXPECT_EQ(status, -2);
  }
}

// The first distribution: the end section, the fixed ones, then N uniform
// parameters; the target span count from the template and the fixed count.
TEST_F(LegacySurfacerTest, InitialSectionsAndTargetSpanCount) {
  struct Case {
    KnotVector knots;
    std::vector<double> fixed;
    int target;
    size_t sections;
  } cases[] = {
      // 4 spans, degree 3, no fixed sections: T = 4, the end and 40 more.
      {KnotVector(3, {0, 0, 0, 0, 25, 50, 75, 100, 100, 100, 100}, -1), {}, 4, 41},
      // A fixed section at the end is not inserted twice; 43.3 is.
      {kTemplate, {100.0 - 1e-13, 43.3}, 2, 42},
      // Six fixed sections, 2 spans, degree 3: free = -1 and T = 4.
      {KnotVector(3, {0, 0, 0, 0, 50, 100, 100, 100, 100}, -1), {1.1, 2.2, 3.3, 4.4, 5.5, 6.6}, 4, 47},
  };
  for (const Case& c : cases) {
    MillimetreFillet g;
    CrossSectionSurfacerLegacy s(c.knots, kWholeRange, c.fixed, g.Callback());
    EXPECT_EQ(Access::Initialize(s), 0);
    EXPECT_EQ(Access::Target(s), c.target);
    ASSERT_EQ(Access::Loft(s).size(), c.sections);
    EXPECT_EQ(Access::Loft(s).front()->m_section.GetParameter(), 0.0);
    EXPECT_EQ(Access::Loft(s).back()->m_section.GetParameter(), 100.0);
    for (size_t i = 1; i < Access::Loft(s).size(); ++i)
      EXPECT_LT(Access::Loft(s)[i - 1]->m_section.GetParameter(), Access::Loft(s)[i]->m_section.GetParameter());
  }
}

// Target span growth after an unconverged check.
TEST_F(LegacySurfacerTest, TargetSpanGrowth) {
  struct Case {
    int iteration, target, flagged, tests;
    int iterationAfter, targetAfter;
  } cases[] = {
      // Nothing to insert, T below n - p' (41 - 3): two more lofts at most.
      {5, 4, 0, 0, 13, 4},
      {14, 4, 0, 0, 14, 4},
      // T at n - p': the build ends after this loft.
      {5, 38, 0, 0, 15, 38},
      // Flagged test sections: k = 1 adds 5 c / tests, k = 2 10 c / tests,
      // k above 7.5 2k, else k; capped at n + c - p'.
      {1, 4, 10, 40, 1, 5},
      {2, 4, 10, 40, 2, 6},
      {4, 4, 10, 40, 4, 8},
      {9, 4, 10, 40, 9, 22},
      {12, 30, 10, 40, 12, 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "iteration " << c.iteration << ", target " << c.target);
    MillimetreFillet g;
    CrossSectionSurfacerLegacy s(kTemplate, kWholeRange, {}, g.Callback());
    ASSERT_EQ(Access::Initialize(s), 0);
    ASSERT_EQ(Access::Loft(s).size(), 41u);
    std::vector<std::unique_ptr<CrossSectionGeoInfo>> produced;
    for (int i = 0; i < c.tests; ++i) {
      std::unique_ptr<CrossSectionGeoInfo> section(g.ProduceCrossSection(1.25 + 2.5 * i));
      Access::Tests(s).push_back(new CrossSectionLoftingInfo(*section));
    }
    Access::Iteration(s) = c.iteration;
    Access::Target(s) = c.target;
    Access::Flagged(s) = c.flagged;
    Access::IncreaseComplexity(s);
    EXPECT_EQ(Access::Iteration(s), c.iterationAfter);
    EXPECT_EQ(Access::Target(s), c.targetAfter);
    EXPECT_TRUE(Access::Pending(s).empty());
  }
}

// A flat sheet z = 0 over [0, 1] x [0, 100] (mm) as the result surface.
BSplineSurface* FlatSheet() {
  const KnotVector u(1, {0, 0, 1, 1}, -1), v(1, {0, 0, 100, 100}, -1);
  return new BSplineSurface(u, v, ControlPolyhedron({{{0, 0, 0}, {10, 0, 0}}, {{0, 100, 0}, {10, 100, 0}}}));
}

// Tangency in radians: normals 30 degrees apart pass 31 degrees and fail 29;
// opposite normals are 0 apart. Curvature relative to the larger one.
TEST_F(LegacySurfacerTest, TangencyAngleInRadiansAndCurvatureAlongTheLoft) {
  MillimetreFillet g;
  CrossSectionSurfacerLegacy s(kTemplate, kWholeRange, {}, g.Callback());
  Access::SetSurface(s, FlatSheet());
  const double deg = M_PI / 180;
  SURF_DERIVATIVES wall;
  wall.Su[0] = 1;
  wall.Sv[1] = std::cos(30 * deg);
  wall.Sv[2] = std::sin(30 * deg);
  double angle = -1;
  EXPECT_TRUE(Access::Tangency(s, wall, 0.5, 50, 31 * deg, angle));
  EXPECT_NEAR(angle, 30 * deg, 1e-12);
  EXPECT_FALSE(Access::Tangency(s, wall, 0.5, 50, 29 * deg, angle));
  SURF_DERIVATIVES flipped;
  flipped.Su[0] = 1;
  flipped.Sv[1] = -1;
  EXPECT_TRUE(Access::Tangency(s, flipped, 0.5, 50, 0.0, angle));
  EXPECT_NEAR(angle, 0.0, 1e-12);

  // Curvature across the section plane n x Sv, along the loft: a wall bent
  // along y (z = 0.05 y^2) deviates fully from the flat sheet, one bent
  // along x not at all.
  SURF_DERIVATIVES bentAlong = wall, bentAcross = wall;
  bentAlong.Sv[1] = bentAcross.Sv[1] = 1;
  bentAlong.Sv[2] = bentAcross.Sv[2] = 0;
  bentAlong.Svv[2] = 0.1;
  bentAcross.Suu[2] = 0.1;
  double deviation = -1;
  EXPECT_FALSE(Access::Curvature(s, bentAlong, 0.5, 50, 0.5, deviation));
  EXPECT_NEAR(deviation, 1.0, 1e-12);
  EXPECT_TRUE(Access::Curvature(s, bentAcross, 0.5, 50, 1e-9, deviation));
  EXPECT_NEAR(deviation, 0.0, 1e-12);
  Access::DropSurface(s);
}

// The contact and interior measures on a known sheet: an end outside its
// contact range is reset and passes; a failing interior sample keeps the
// loft parameter of the last passing one.
TEST_F(LegacySurfacerTest, ContactAndInteriorMeasures) {
  const std::pair<double, double> ranges[2] = {{0, 100}, {60, 100}};
  MillimetreFillet g;
  CrossSectionSurfacerLegacy s(kTemplate, ranges, {}, g.Callback());
  Access::SetSurface(s, FlatSheet());
  // A section lying in the sheet from (0, 50, 0) to (10, 50, 0), touching
  // the plane z = 0 at both ends, at section parameter 50.
  auto section = [&](std::vector<std::vector<double>> poles, double z0) {
    const CrvDGSrfPntContactConstraint contacts[2] = {
        PlaneContact(Point3{poles.front()[0], poles.front()[1], z0}, {1, 0, 0}, {0, 1, 0}, 2),
        PlaneContact(Point3{poles.back()[0], poles.back()[1], poles.back()[2]}, {1, 0, 0}, {0, 1, 0}, 2)};
    const std::vector<double> tol[2] = {{1e-4, 1e-3}, {1e-4, 1e-3}};
    const KnotVector k(static_cast<int>(poles.size()) - 1,
                       poles.size() == 2 ? std::vector<double>{0, 0, 1, 1} : std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1},
                       -1);
    const CrossSectionGeoInfo info(new BSplineCurve(k, ControlPolygon(poles)), 50, contacts, tol, 1e-4);
    return std::make_unique<CrossSectionLoftingInfo>(info);
  };
  {
    auto r = section({{0, 50, 0}, {10, 50, 0}}, 0);
    r->m_loftParameter = 48;  // the projection moves it to 50
    EXPECT_TRUE(Access::Contact(s, r.get()));
    EXPECT_NEAR(r->m_loftParameter, 50, 1e-6);
    ASSERT_EQ(r->m_endDeviations[0].size(), 2u);
    EXPECT_LT(r->m_endDeviations[0][0], 1e-9);
    // End 1 lies outside its range (60 to 100): reset and passed.
    EXPECT_EQ(r->m_endDeviations[1], (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(r->m_endPassed[1], (std::vector<bool>{true, true}));
  }
  {
    // End 0 touches its wall 1 mm above the sheet: position fails by 1 mm.
    auto r = section({{0, 50, 1}, {10, 50, 0}}, 1);
    r->m_loftParameter = 50;
    EXPECT_FALSE(Access::Contact(s, r.get()));
    EXPECT_NEAR(r->m_endDeviations[0][0], 1.0, 1e-6);
    EXPECT_FALSE(r->m_endPassed[0][0]);
    EXPECT_TRUE(r->m_endPassed[0][1]);
  }
  {
    // Interior samples at 1/4, 1/2, 3/4 of a cubic whose middle rises off
    // the sheet: the first sample projects and moves v, the second fails.
    auto r = section({{0, 52, 0}, {10.0 / 3, 52, 0}, {20.0 / 3, 52, 2}, {10, 52, 0}}, 0);
    r->m_loftParameter = 49;
    r->m_interiorSamples = {Point3{2.5, 52, 0}, Point3{5, 52, 1}, Point3{7.5, 52, 0}};
    EXPECT_FALSE(Access::Interior(s, r.get()));
    EXPECT_FALSE(r->m_interiorPassed);
    EXPECT_NEAR(r->m_interiorDeviation, 1.0, 1e-6);
    EXPECT_NEAR(r->m_loftParameter, 52, 1e-6) << "the first sample's projected v";
  }
  Access::DropSurface(s);
}

// Error locations: position failures worst first, then the interior ones.
TEST_F(LegacySurfacerTest, ErrorLocationsWorstFirstByKind) {
  MillimetreFillet g;
  CrossSectionSurfacerLegacy s(kTemplate, kWholeRange, {}, g.Callback());
  struct Made {
    double parameter, g0, interior;
  } made[] = {{10, 0.1, 0}, {20, 0, 0.5}, {30, 0.3, 0}, {40, 0, 0}};
  for (const Made& m : made) {
    std::unique_ptr<CrossSectionGeoInfo> section(g.ProduceCrossSection(m.parameter));
    auto* r = new CrossSectionLoftingInfo(*section);
    r->SizeEndResults();
    if (m.g0 > 0) {
      r->SetEndDeviation(1, 0, m.g0);
      r->SetEndPassed(1, 0, false);
    }
    if (m.interior > 0) {
      r->m_interiorDeviation = m.interior;
      r->m_interiorPassed = false;
    }
    Access::Tests(s).push_back(r);
  }
  Access::Analyze(s);
  EXPECT_EQ(Access::ErrorLocations(s), (std::vector<double>{30, 10, 20}));
}

// Sections of radius 4 against a minimum radius of 5: each loft section
// reports radius 4 at its curvature peak; a threshold of 0 empties the
// lists.
TEST_F(LegacySurfacerTest, MinimumRadiusViolations) {
  MillimetreFillet g;
  g.r = 4;
  CurveParameterizerKnotFactor chord(1.0);
  CrossSectionSurfacerLegacy s(kTemplate, kWholeRange, {}, g.Callback());
  s.SetParameterizer(&chord);
  s.SetMinRadiusThreshold(true, 5);
  s.SetMinRadiusThreshold(false, 0);  // changes nothing
  int status = -9;
  std::unique_ptr<BSplineSurface> surface(s.BuildSurface(&status));
  ASSERT_TRUE(surface);
  EXPECT_EQ(status, 0);
  std::vector<Point3> points;
  std::vector<double> radii;
  s.AskMinRadiusViolations(points, radii);
  ASSERT_EQ(radii.size(), Access::Loft(s).size());
  ASSERT_EQ(points.size(), radii.size());
  for (size_t i = 0; i < radii.size(); ++i) {
    EXPECT_NEAR(radii[i], 4, 1e-6);
    // On the arc about (x, 4, 36), half way round.
    EXPECT_NEAR(std::hypot(points[i].y - 4, points[i].z - 36), 4, 1e-9);
    EXPECT_NEAR(points[i].y - 4, -(points[i].z - 36), 1e-6);
  }
  s.SetMinRadiusThreshold(true, 0);
  Access::CheckMinRadius(s);
  s.AskMinRadiusViolations(points, radii);
  EXPECT_TRUE(points.empty());
  EXPECT_TRUE(radii.empty());
}

// Pairs whose middle lies beyond both contact ranges are not checked: their
// middles wait as parameters to insert, and the verdict stands.
TEST_F(LegacySurfacerTest, PairsBeyondBothContactRangesAreNotChecked) {
  const std::pair<double, double> ranges[2] = {{0, 50}, {0, 50}};
  MillimetreFillet g;
  CurveParameterizerKnotFactor chord(1.0);
  CrossSectionSurfacerLegacy s(kTemplate, ranges, {}, g.Callback());
  s.SetParameterizer(&chord);
  int status = -9;
  std::unique_ptr<BSplineSurface> surface(s.BuildSurface(&status));
  ASSERT_TRUE(surface);
  EXPECT_EQ(status, 0);
  ASSERT_FALSE(Access::Tests(s).empty());
  for (const CrossSectionLoftingInfo* t : Access::Tests(s)) EXPECT_LE(t->m_section.GetParameter(), 50.0);
  EXPECT_EQ(Access::Pending(s).size(), 20u);
}

// Each kernel call of a build fails in turn, as a code and raised by the
// host's handler: a status or the kernel's error, and no kernel entity, fit
// point or surface left.
TEST_F(LegacySurfacerTest, EveryKernelCallFailingInTurn) {
  const int entities = VXP_entity_count();
  CurveParameterizerKnotFactor chord(1.0);
  auto run = [&] {
    MillimetreFillet g;
    LoftKnotVectorRefinerErrorLocations refiner(0.5, 1);
    CrossSectionSurfacerLegacy s(kTemplate, kWholeRange, {}, g.Callback());
    s.SetParameterizer(&chord);
    s.SetLoftKnotVectorRefiner(&refiner);
    int status = -9;
    try {
      std::unique_ptr<BSplineSurface> surface(s.BuildSurface(&status));
      EXPECT_TRUE(status == 0 || status == 2 || status == -1) << status;
      EXPECT_EQ(surface != nullptr, true) << status;
    } catch (const Vorn::Error::Exception& x) {
      EXPECT_TRUE(KI_is_kernvex_error(x.askCode())) << x.askCode();
      x.endHandling();
    }
  };
  auto after = [&](long) {
    EXPECT_EQ(VXP_entity_count(), entities);
    EXPECT_TRUE(chord.GetFitPoints().empty());
  };
  const long calls = fixtures::count_kernel_calls(run);
  ASSERT_GT(calls, 0);
  VXP_set_error_handler(nullptr);
  fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, nullptr, run, after);
  KI_install_error_handler();
  fixtures::fail_every_kernel_call(calls, fixtures::kInjectedKernelFailure, nullptr, run, after);
}

}  // namespace legacy_surfacer_tests
