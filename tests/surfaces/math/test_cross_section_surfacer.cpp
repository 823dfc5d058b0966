// The cross-section surfacer on fillet sections between two perpendicular
// walls: convergence, its codes and iteration limit, its constraints, and
// the contact and interior checkers it runs.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "datum_fixtures.h"
#include "foundry/errors.h"
#include "splinework/loft_knots.h"
#include "surface_math_fixtures.h"
#include "surfaces/math/cross_section_surfacer.h"
#include "surfaces/math/css_constraints.h"
#include "surfaces/math/surface_geom_evaluator.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "vxengine/vx_platform.h"
#include "vxengine/vx_testing.h"

namespace {

using namespace surface_math_fixtures;
using Vorn::ModlMath::BSplineSurface;
using Vorn::ModlMath::CrossSectionLoftingInfo;
using Vorn::ModlMath::CrossSectionSurfacer;
using Vorn::ModlMath::CSSConstraintCxKnot;
using Vorn::ModlMath::CSSConstraintFixedSection;
using Vorn::ModlMath::CSSConstraintMultipleKnot;
using Vorn::ModlMath::CurveParameterizerKnotFactor;
using Vorn::ModlMath::ICSSConstraint;
using Vorn::ModlMath::LoftKnotVectorRefinerErrorLocations;
using Vorn::ModlMath::SurfaceGeomEvaluator;

const KnotVector kTemplate(3, {0, 0, 0, 0, 0.1, 0.1, 0.1, 0.1}, -1);

// A fillet whose radius swings about 5 mm along the edge: no single-span
// loft holds it within a micrometre.
struct WavyFillet : FilletGenerator {
  double amplitude = 0.02, periods = 1;
  WavyFillet() {
    tolerances = {1e-6, 1e-3};
    interior = 1e-6;
  }
  CrossSectionGeoInfo* ProduceCrossSection(double x) override {
    const double base = r;
    r = base * (1 + amplitude * std::sin(2 * M_PI * periods * x / length));
    CrossSectionGeoInfo* s = FilletGenerator::ProduceCrossSection(x);
    r = base;
    return s;
  }
};

// A knot-factor parameterizer that turns the generator's sections
// incompatible once the given iteration starts.
struct SwitchingParameterizer : CurveParameterizerKnotFactor {
  FilletGenerator* generator;
  int at;
  SwitchingParameterizer(FilletGenerator* g, int iteration) : CurveParameterizerKnotFactor(1.0), generator(g), at(iteration) {}
  void Parameterize(double start, double end, int iteration, BSplineCurve* curve) override {
    if (iteration == at) generator->incompatible = true;
    CurveParameterizerKnotFactor::Parameterize(start, end, iteration, curve);
  }
};

struct Build {
  std::unique_ptr<BSplineSurface> surface;
  int error = -1;
  int iterations = 0;
  int target = 0;
  size_t sections = 0;
  size_t mapped = 0;
};

Build Surfacing(FilletGenerator& g, Vorn::ModlMath::ICurveParameterizer& p, std::vector<ICSSConstraint*> constraints = {},
          bool refine = true) {
  LoftKnotVectorRefinerErrorLocations refiner(0.0005, 1);
  CrossSectionSurfacer s(kTemplate, &g);
  s.SetParameterizer(&p);
  if (refine) s.SetLoftKnotVectorRefiner(&refiner);
  for (ICSSConstraint* c : constraints) c->SetSurfacer(&s);
  s.SetSurfacingConstraints(constraints);
  Build b;
  b.surface.reset(s.BuildSurface(&b.error));
  b.iterations = s.GetIterationControl().m_iterationCount;
  b.target = s.GetIterationControl().m_targetSpanCount;
  b.sections = s.GetCrossSectionSet().GetLoftSections().size();
  b.mapped = s.GetLoftingParameterizationMap().size();
  int again = -1;
  EXPECT_EQ(s.BuildSurface(&again), nullptr);
  EXPECT_EQ(again, 4015209);
  EXPECT_TRUE(p.GetFitPoints().empty());
  return b;
}

// Largest distance of the surface's two ends from their walls, and the
// largest G1 angle there, sampled along the loft.
struct WallFit {
  double distance = 0, angle = 0;
};

WallFit AgainstTheWalls(const BSplineSurface& surface, const FilletGenerator& g) {
  const SurfaceGeomEvaluator e(&surface);
  WallFit fit;
  for (int i = 0; i <= 40; ++i) {
    const double v = g.length * i / 40;
    DG3SrfPnt top, front;
    e.EvalFirstDerivative(0, v, top);
    e.EvalFirstDerivative(1, v, front);
    fit.distance = std::max({fit.distance, std::fabs(top.GetPoint().z - g.h), std::fabs(front.GetPoint().y)});
    double a = 0;
    e.IsContactG1ToSurface(PlaneContact(Point3{v, 0, g.h}, {1, 0, 0}, {0, 1, 0}, 2), 0, v, 0, a);
    fit.angle = std::max(fit.angle, a);
    e.IsContactG1ToSurface(PlaneContact(Point3{v, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2), 1, v, 0, a);
    fit.angle = std::max(fit.angle, a);
  }
  return fit;
}

class CrossSectionSurfacerTest : public fixtures::MillimetrePart {};

TEST_F(CrossSectionSurfacerTest, CircularSectionsConvergeAtOnceOnTheQuarterCylinder) {
  FilletGenerator g;
  CurveParameterizerKnotFactor chord(1.0);
  const Build b = Surfacing(g, chord);
  ASSERT_TRUE(b.surface);
  EXPECT_EQ(b.error, 0);
  EXPECT_EQ(b.iterations, 1);
  EXPECT_GE(b.sections, 51u);
  EXPECT_EQ(b.mapped, b.sections);
  const WallFit fit = AgainstTheWalls(*b.surface, g);
  EXPECT_LT(fit.distance, 1e-9);
  EXPECT_LT(fit.angle, 1e-6);
  // Every point of the surface lies on the cylinder of radius 5 mm.
  for (double u : {0.1, 0.5, 0.9})
    for (double v : {0.0, 0.033, 0.1}) {
      std::vector<double> p;
      ASSERT_TRUE(b.surface->Eval(u, v, {0}, {0}, p, nullptr));
      EXPECT_NEAR(std::hypot(p[1] - g.r, p[2] - (g.h - g.r)), g.r, 1e-9);
    }
}

TEST_F(CrossSectionSurfacerTest, AWavyFilletConvergesWithMoreSpans) {
  WavyFillet g;
  CurveParameterizerKnotFactor chord(1.0);
  const Build b = Surfacing(g, chord);
  ASSERT_TRUE(b.surface);
  EXPECT_EQ(b.error, 0);
  EXPECT_GT(b.iterations, 1);
  EXPECT_LT(b.iterations, 30);
  EXPECT_GT(b.surface->getVKnotVector().getPatchCount(), 2);
  const WallFit fit = AgainstTheWalls(*b.surface, g);
  EXPECT_LT(fit.distance, 1e-6);
  EXPECT_LT(fit.angle, 1e-3);
}

TEST_F(CrossSectionSurfacerTest, CodesOfFailedBuilds) {
  CurveParameterizerKnotFactor chord(1.0);
  {
    FilletGenerator none;
    none.noneFrom = 0.1;
    const Build b = Surfacing(none, chord);
    EXPECT_EQ(b.error, 4015209);
    EXPECT_FALSE(b.surface);
    EXPECT_EQ(b.iterations, 0);
  }
  {
    FilletGenerator mixed;
    mixed.incompatibleFrom = 0.05;
    const Build b = Surfacing(mixed, chord);
    EXPECT_EQ(b.error, 4015210);
    EXPECT_FALSE(b.surface);
    EXPECT_EQ(b.iterations, 1);
  }
  {
    // Too tight to pass: the sections added after the second loft do not
    // loft with the others, so the third loft fails.
    WavyFillet late;
    late.tolerances = {1e-12, 1e-12};
    late.interior = 1e-12;
    SwitchingParameterizer switching(&late, 1);
    const Build b = Surfacing(late, switching);
    EXPECT_EQ(b.error, 4015004);
    ASSERT_TRUE(b.surface);
    EXPECT_EQ(b.iterations, 3);
    EXPECT_EQ(b.surface->getUKnotVector().getSize(), 6);
  }
}

// Sections only every 2 mm along the edge: no test section and no split
// can be made, so an unreachable tolerance ends the build once the spans
// have caught up with the sections, within the iteration budget.
TEST_F(CrossSectionSurfacerTest, AnUnreachableToleranceEndsUnconvergedWithinTheIterationBudget) {
  struct Grid : WavyFillet {
    CrossSectionGeoInfo* ProduceCrossSection(double x) override {
      const double k = std::round(x / 0.002);
      if (std::fabs(x - k * 0.002) > 1e-12) return nullptr;
      return WavyFillet::ProduceCrossSection(x);
    }
  } g;
  g.tolerances = {1e-13, 1e-13};
  g.interior = 1e-13;
  CurveParameterizerKnotFactor chord(1.0);
  const Build b = Surfacing(g, chord);
  EXPECT_EQ(b.error, 4015004);
  ASSERT_TRUE(b.surface);
  EXPECT_EQ(b.sections, 51u);
  EXPECT_EQ(b.mapped, 51u);
  // The spans grow by 1 up to iteration 10, by 2 up to 20 and by 3 after
  // (2, 3, .., 12, 14, .., 32, 35, .., 47) until they reach the sections
  // less the degree, 48, at the 27th loft; the count is then set to the
  // budget and the loop ends.
  EXPECT_EQ(b.target, 48);
  EXPECT_EQ(b.iterations, 30);
  EXPECT_EQ(b.surface->getVKnotVector().getPatchCount(), 48);
}

TEST_F(CrossSectionSurfacerTest, WithoutARefinerTheLoftKeepsTheTemplateSpan) {
  FilletGenerator g;
  CurveParameterizerKnotFactor chord(1.0);
  const Build b = Surfacing(g, chord, {}, false);
  ASSERT_TRUE(b.surface);
  EXPECT_EQ(b.error, 0);
  EXPECT_EQ(b.surface->getVKnotVector().getKnots(), kTemplate.getKnots());
}

TEST_F(CrossSectionSurfacerTest, ConstraintsFixSectionsAndAskForKnots) {
  WavyFillet g;
  CurveParameterizerKnotFactor chord(1.0);
  CSSConstraintFixedSection fixed(0.03), beyond(0.5);
  CSSConstraintCxKnot c1(0.05, 1);
  // Within the smallest section span of the Cx knot's section: the same one.
  CSSConstraintMultipleKnot m3(0.0501, 3);
  CSSConstraintFixedSection lost(0.02);
  EXPECT_EQ(lost.Impose(), 4015005);
  LoftKnotVectorRefinerErrorLocations refiner(0.0005, 1);
  CrossSectionSurfacer s(kTemplate, &g);
  s.SetParameterizer(&chord);
  s.SetLoftKnotVectorRefiner(&refiner);
  const std::vector<ICSSConstraint*> all = {&fixed, &beyond, &c1, &m3};
  for (ICSSConstraint* c : all) c->SetSurfacer(&s);
  s.SetSurfacingConstraints(all);
  int error = -1;
  std::unique_ptr<BSplineSurface> surface(s.BuildSurface(&error));
  ASSERT_TRUE(surface);
  EXPECT_EQ(error, 0);
  const CrossSectionLoftingInfo* at03 = s.FindACrossSection(0.03, 1e-12);
  const CrossSectionLoftingInfo* atEnd = s.FindACrossSection(0.1, 1e-12);
  const CrossSectionLoftingInfo* at05 = s.FindACrossSection(0.05, 1e-12);
  ASSERT_TRUE(at03 && atEnd && at05);
  EXPECT_TRUE(at03->m_fixed);
  EXPECT_TRUE(atEnd->m_fixed);
  EXPECT_EQ(at05->m_knotMultiplicity, 3);
  EXPECT_EQ(s.FindACrossSection(0.0501, 1e-12), nullptr);
  // The fixed section is interpolated: the surface row at its loft
  // parameter is its arc.
  std::unique_ptr<CrossSectionGeoInfo> arc(g.ProduceCrossSection(0.03));
  for (double u : {0.0, 0.3, 0.7, 1.0}) {
    std::vector<double> p;
    std::vector<std::vector<double>> q;
    ASSERT_TRUE(surface->Eval(u, at03->m_loftParameter, {0}, {0}, p, nullptr));
    ASSERT_TRUE(arc->GetSectionCurve()->evaluate(0, u, 0, q));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[static_cast<size_t>(c)], q[0][static_cast<size_t>(c)], 1e-12);
  }
  // The knot asked for at the section.
  const KnotVector& v = surface->getVKnotVector();
  int at = 0;
  for (double k : v.getKnots()) at += std::fabs(k - at05->m_loftParameter) <= 1e-12 ? 1 : 0;
  EXPECT_EQ(at, 3);
}

// Below version 90 the first knots are averaged from the sections'
// parameters and later ones go where the last check failed.
TEST_F(CrossSectionSurfacerTest, TheOlderKnotRulesBelowVersionNinety) {
  FilletGenerator g;
  CurveParameterizerKnotFactor chord(1.0);
  LoftKnotVectorRefinerErrorLocations refiner(0.0005, 1);
  CrossSectionSurfacer s(kTemplate, &g);
  s.SetParameterizer(&chord);
  s.SetLoftKnotVectorRefiner(&refiner);
  s.SetAlgorithmVersion(89);
  int error = -1;
  std::unique_ptr<BSplineSurface> surface(s.BuildSurface(&error));
  ASSERT_TRUE(surface);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(s.GetIterationControl().m_iterationCount, 1);
  // Two spans, their inner knot averaged from the sections' parameters: with
  // n sections that of section n / 2 - 1.
  const KnotVector& v = surface->getVKnotVector();
  const auto& loft = s.GetCrossSectionSet().GetLoftSections();
  EXPECT_EQ(v.getPatchCount(), 2);
  EXPECT_NEAR(v.getKnot(4), loft[loft.size() / 2 - 1]->m_loftParameter, 1e-12);
  EXPECT_LT(AgainstTheWalls(*surface, g).distance, 1e-9);
}

// Sections round a closed sweep: upright segments on the unit circle, the
// one at the end of the sweep lifted a little. The periodic loft starts
// with a copy of the last section and closes with its control rows.
TEST_F(CrossSectionSurfacerTest, APeriodicTemplateClosesTheLoft) {
  struct Ring : Vorn::ModlMath::ICrossSectionGenerator {
    CrossSectionGeoInfo* ProduceCrossSection(double x) override {
      const double a = x * M_PI / 2, lift = x >= 4 - 1e-12 ? 0.01 : 0.0;
      auto* curve = new BSplineCurve(KnotVector(1, {0, 0, 1, 1}, -1),
                                     ControlPolygon({{std::cos(a), std::sin(a), lift}, {std::cos(a), std::sin(a), 1 + lift}}));
      const CrvDGSrfPntContactConstraint contacts[2];
      const std::vector<double> tol[2] = {{}, {}};
      return new CrossSectionGeoInfo(curve, x, contacts, tol, 0.05);
    }
  } g;
  std::vector<double> k;
  for (int j = -3; j <= 7; ++j) k.push_back(j);
  const KnotVector periodic(3, k, 2);
  CurveParameterizerKnotFactor chord(1.0);
  LoftKnotVectorRefinerErrorLocations refiner(0.02, 1);
  CrossSectionSurfacer s(periodic, &g);
  s.SetParameterizer(&chord);
  s.SetLoftKnotVectorRefiner(&refiner);
  int error = -1;
  std::unique_ptr<BSplineSurface> surface(s.BuildSurface(&error));
  ASSERT_TRUE(surface);
  EXPECT_EQ(error, 0);
  const auto& loft = s.GetCrossSectionSet().GetLoftSections();
  const BSplineCurve* first = loft.front()->m_section.GetSectionCurve();
  const BSplineCurve* last = loft.back()->m_section.GetSectionCurve();
  EXPECT_NE(first, last);
  EXPECT_EQ(first->getControlPoint(0), last->getControlPoint(0));
  EXPECT_EQ(surface->getVKnotVector().getPeriodicity(), 2);
  const auto& rows = surface->getControlPolyhedron().getControlPoints();
  const size_t n = rows.size();
  for (size_t i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(rows[i][0][c], rows[n - 3 + i][0][c], 1e-12);
}

// Section start points that turn a right angle at x = 2: the sections
// about the corner are refined and the one at the corner is fixed.
TEST_F(CrossSectionSurfacerTest, AKinkIsRefinedAndItsSectionFixed) {
  struct Corner : Vorn::ModlMath::ICrossSectionGenerator {
    CrossSectionGeoInfo* ProduceCrossSection(double x) override {
      const double px = std::min(x, 2.0), py = std::max(x - 2, 0.0);
      auto* curve = new BSplineCurve(KnotVector(1, {0, 0, 1, 1}, -1), ControlPolygon({{px, py, 0}, {px, py, 1}}));
      const CrvDGSrfPntContactConstraint contacts[2];
      const std::vector<double> tol[2] = {{}, {}};
      return new CrossSectionGeoInfo(curve, x, contacts, tol, 10.0);
    }
  } g;
  CurveParameterizerKnotFactor chord(1.0);
  CrossSectionSurfacer s(KnotVector(3, {0, 0, 0, 0, 4, 4, 4, 4}, -1), &g);
  s.SetParameterizer(&chord);
  int error = -1;
  std::unique_ptr<BSplineSurface> surface(s.BuildSurface(&error));
  ASSERT_TRUE(surface);
  EXPECT_EQ(error, 0);
  const CrossSectionLoftingInfo* corner = s.FindACrossSection(2.0, 1e-9);
  ASSERT_TRUE(corner);
  EXPECT_TRUE(corner->m_fixed);
  int fixed = 0, near = 0;
  for (const CrossSectionLoftingInfo* r : s.GetCrossSectionSet().GetLoftSections()) {
    fixed += r->m_fixed ? 1 : 0;
    near += std::fabs(r->m_section.GetParameter() - 2.0) < 0.08 ? 1 : 0;
  }
  EXPECT_EQ(fixed, 1);
  // Half the smallest span (0.004) between the corner and its neighbours.
  EXPECT_GT(near, 30);
}

// A kernel failure that the host's handler raises while the surfacer
// checks its loft passes through; the surfacer keeps nothing of it (no
// surface, no kernel entity).
TEST_F(CrossSectionSurfacerTest, ARaisedKernelFailurePassesThroughAndLeavesNothing) {
  const int entities = VXP_entity_count();
  for (int k : {1, 2, 7}) {
    FilletGenerator g;
    CurveParameterizerKnotFactor chord(1.0);
    CrossSectionSurfacer s(kTemplate, &g);
    s.SetParameterizer(&chord);
    VXT_fail_call(k, VX_ERROR_general_failure);
    int error = -1, raised = 0;
    try {
      std::unique_ptr<BSplineSurface> surface(s.BuildSurface(&error));
    } catch (const Vorn::Error::Exception& e) {
      raised = e.askCode();
      e.endHandling();
    }
    VXT_fail_call(0, 0);
    EXPECT_EQ(raised, 820000 + VX_ERROR_general_failure) << k;
    EXPECT_EQ(VXP_entity_count(), entities) << k;
  }
}

// A constraint that fails does not stop the build; its code is logged.
TEST_F(CrossSectionSurfacerTest, AFailingConstraintIsLoggedAndTheBuildGoesOn) {
  FilletGenerator g;
  CurveParameterizerKnotFactor chord(1.0);
  CSSConstraintFixedSection unbound(0.05);  // never given the surfacer
  CSSConstraintFixedSection fixed(0.02);
  ERROR_clear_log();
  LoftKnotVectorRefinerErrorLocations refiner(0.0005, 1);
  CrossSectionSurfacer s(kTemplate, &g);
  s.SetParameterizer(&chord);
  s.SetLoftKnotVectorRefiner(&refiner);
  fixed.SetSurfacer(&s);
  s.SetSurfacingConstraints({&unbound, &fixed});
  int error = -1;
  std::unique_ptr<BSplineSurface> surface(s.BuildSurface(&error));
  EXPECT_TRUE(surface);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(s.FindACrossSection(0.02, 1e-12)->m_fixed);
  bool logged = false;
  for (int i = 0; i < ERROR_ask_log_count(); ++i)
    logged = logged || std::string(ERROR_ask_log_line(i)).find("4015005") != std::string::npos;
  EXPECT_TRUE(logged);
  ERROR_clear_log();
}

// Two straight sections above a plane z = 0 at heights 0.3 and 0.1, their
// contacts on their ends, position tolerance 1e-3.
struct Lifted {
  std::vector<std::unique_ptr<CrossSectionLoftingInfo>> owned;
  std::vector<CrossSectionLoftingInfo*> list;
  void Add(double parameter, double z, int startOrder, int endOrder, double endGap = 0) {
    auto* curve = new BSplineCurve(KnotVector(1, {0, 0, 1, 1}, -1), ControlPolygon({{0, parameter, z}, {1, parameter, z}}));
    const double a = 0.2;
    const CrvDGSrfPntContactConstraint contacts[2] = {
        PlaneContact({0, parameter, z}, {1, 0, 0}, {0, std::cos(a), std::sin(a)}, startOrder),
        PlaneContact({1, parameter, z + endGap}, {1, 0, 0}, {0, 1, 0}, endOrder)};
    const std::vector<double> tol[2] = {{1e-3, 0.01, 0.1, 0.1}, {1e-3, 0.01, 0.1, 0.1}};
    const CrossSectionGeoInfo s(curve, parameter, contacts, tol, 1e-3);
    owned.push_back(std::make_unique<CrossSectionLoftingInfo>(s));
    owned.back()->SizeEndResults();
    owned.back()->m_loftParameter = parameter;
    list.push_back(owned.back().get());
  }
};

// Checks against the plane z = 0.
class CSSCheckers : public fixtures::MillimetrePart {
 protected:
  void SetUp() override {
    fixtures::MillimetrePart::SetUp();
    const VX_PLANE_sf_s sf{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}};
    ASSERT_EQ(VX_PLANE_create(&sf, plane.out()), 0);
    onPlane = std::make_unique<SurfaceGeomEvaluator>(plane.get());
  }
  void TearDown() override {
    onPlane.reset();
    plane.reset();
    fixtures::MillimetrePart::TearDown();
  }
  Vorn::ScratchEntity plane;
  std::unique_ptr<SurfaceGeomEvaluator> onPlane;
};

TEST_F(CSSCheckers, ContactChecksAndTheirReports) {
  SurfaceGeomEvaluator& e = *onPlane;
  Lifted s;
  s.Add(0.5, 0.3, 2, 1);
  s.Add(0.7, 0.1, 2, 1);
  s.Add(0.9, 0.0, 2, 1, 0.5);  // its end is far from its contact: not tested
  Vorn::ModlMath::CSSG0Checker g0(s.list, &e);
  EXPECT_FALSE(g0.ExecuteCheck());
  std::vector<double> values;
  std::vector<std::pair<double, double>> locations;
  g0.ReportCheckResult(values, locations);
  // Largest first, each value with its own section's location.
  ASSERT_EQ(values.size(), 2u);
  EXPECT_NEAR(values[0], 0.3, 1e-9);
  EXPECT_EQ(locations[0], std::make_pair(0.5, 0.5));
  EXPECT_NEAR(values[1], 0.1, 1e-9);
  EXPECT_EQ(locations[1], std::make_pair(0.7, 0.7));
  EXPECT_TRUE(s.list[2]->m_endPassed[1][0]);

  // The start contacts are tilted 0.2 rad: G1 fails there; the G2 and G3
  // checkers, which have no slot at an end of order 2, keep that result.
  Vorn::ModlMath::CSSG1Checker g1(s.list, &e);
  EXPECT_FALSE(g1.ExecuteCheck());
  EXPECT_FALSE(s.list[0]->m_endPassed[0][1]);
  EXPECT_NEAR(s.list[0]->m_endDeviations[0][1], 0.2, 1e-9);
  Vorn::ModlMath::CSSG2Checker g2(s.list, &e);
  Vorn::ModlMath::CSSG3Checker g3(s.list, &e);
  EXPECT_TRUE(g2.ExecuteCheck());
  EXPECT_TRUE(g3.ExecuteCheck());
  EXPECT_FALSE(s.list[0]->m_endPassed[0][1]);
  EXPECT_NEAR(s.list[0]->m_endDeviations[0][1], 0.2, 1e-9);
  g2.ReportCheckResult(values, locations);
  EXPECT_TRUE(values.empty() && locations.empty());
}

// A section whose curve has no length: its tangent is the zero vector and
// every check still answers.
TEST_F(CSSCheckers, ADegenerateSectionGetsDefinedAnswers) {
  SurfaceGeomEvaluator& e = *onPlane;
  auto* curve = new BSplineCurve(KnotVector(1, {0, 0, 1, 1}, -1), ControlPolygon({{0.5, 0.5, 0}, {0.5, 0.5, 0}}));
  const CrvDGSrfPntContactConstraint contacts[2] = {PlaneContact({0.5, 0.5, 0}, {1, 0, 0}, {0, 1, 0}, 4),
                                                    PlaneContact({0.5, 0.5, 0}, {1, 0, 0}, {0, 1, 0}, 4)};
  const std::vector<double> tol[2] = {{1e-3, 0.01, 0.1, 0.1}, {1e-3, 0.01, 0.1, 0.1}};
  CrossSectionLoftingInfo r(CrossSectionGeoInfo(curve, 0.5, contacts, tol, 1e-3));
  r.SizeEndResults();
  r.m_loftParameter = 0.5;
  const std::vector<CrossSectionLoftingInfo*> list = {&r};
  Vorn::ModlMath::CSSG0Checker g0(list, &e);
  Vorn::ModlMath::CSSG1Checker g1(list, &e);
  Vorn::ModlMath::CSSG2Checker g2(list, &e);
  Vorn::ModlMath::CSSG3Checker g3(list, &e);
  Vorn::ModlMath::CSSInteriorChecker interior(list, &e);
  EXPECT_TRUE(g0.ExecuteCheck());
  EXPECT_TRUE(g1.ExecuteCheck());
  EXPECT_TRUE(g2.ExecuteCheck());
  EXPECT_TRUE(g3.ExecuteCheck());
  EXPECT_TRUE(interior.ExecuteCheck());
  EXPECT_TRUE(r.Passes());
  // Empty lists check nothing and pass.
  Vorn::ModlMath::CSSG0Checker none({}, &e);
  EXPECT_TRUE(none.ExecuteCheck());
  std::vector<double> values = {1};
  std::vector<std::pair<double, double>> locations = {{1, 1}};
  none.ReportCheckResult(values, locations);
  EXPECT_TRUE(values.empty() && locations.empty());
}

TEST_F(CSSCheckers, InteriorSamplesAndFailedSearches) {
  Lifted s;
  s.Add(0.5, 0.0, 2, 2);
  s.Add(0.6, 0.2, 2, 2);
  Vorn::ModlMath::CSSInteriorChecker interior(s.list, onPlane.get());
  EXPECT_FALSE(interior.ExecuteCheck());
  ASSERT_EQ(s.list[0]->m_interiorSamples.size(), 3u);
  EXPECT_DOUBLE_EQ(s.list[0]->m_interiorSamples[0].x, 0.25);
  EXPECT_DOUBLE_EQ(s.list[0]->m_interiorSamples[2].x, 0.75);
  EXPECT_TRUE(s.list[0]->m_interiorPassed);
  EXPECT_FALSE(s.list[1]->m_interiorPassed);
  EXPECT_NEAR(s.list[1]->m_interiorDeviation, 0.2, 1e-9);
  // Against no surface every search fails: G0 slots fail with deviation 0
  // and report nothing; the interior reports its failures, deviation 0.
  SurfaceGeomEvaluator none(0);
  Vorn::ModlMath::CSSG0Checker g0(s.list, &none);
  EXPECT_FALSE(g0.ExecuteCheck());
  EXPECT_FALSE(s.list[0]->m_endPassed[0][0]);
  EXPECT_EQ(s.list[0]->m_endDeviations[0][0], 0.0);
  std::vector<double> values;
  std::vector<std::pair<double, double>> locations;
  g0.ReportCheckResult(values, locations);
  EXPECT_TRUE(values.empty());
  Vorn::ModlMath::CSSInteriorChecker blind(s.list, &none);
  EXPECT_FALSE(blind.ExecuteCheck());
  blind.ReportCheckResult(values, locations);
  EXPECT_EQ(values, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(locations.size(), 2u);
}

}  // namespace
