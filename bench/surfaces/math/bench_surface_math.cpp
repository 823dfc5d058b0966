// Cost of the surface construction math against Open CASCADE doing the
// nearest thing: a loft of 50 sections against a surface fitted through
// the same grid of points, the evaluator's closest point against a point
// projection, and the cross-section surfacer against one loft of the
// sections it ends with (its iterations as a counter).

#include <benchmark/benchmark.h>

#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>

#include <cmath>
#include <memory>
#include <vector>

#include "splinework/loft_knots.h"
#include "surfaces/math/cross_section_surfacer.h"
#include "surfaces/math/loft_surfacer.h"
#include "surfaces/math/surface_geom_evaluator.h"

namespace {

using namespace Vorn::ModlMath;

constexpr int kSections = 50;

double Height(double u, double v) { return 0.01 * std::sin(6 * u) * std::cos(4 * v); }

// Section j of n control points: a cubic over [0, 1] across a wavy sheet.
std::vector<std::unique_ptr<BSplineCurve>> Sections(int n) {
  std::vector<double> knots(4, 0.0);
  for (int i = 1; i < n - 3; ++i) knots.push_back(static_cast<double>(i) / (n - 3));
  knots.insert(knots.end(), 4, 1.0);
  std::vector<std::unique_ptr<BSplineCurve>> out;
  for (int j = 0; j < kSections; ++j) {
    const double v = static_cast<double>(j) / (kSections - 1);
    std::vector<std::vector<double>> poles;
    for (int i = 0; i < n; ++i) {
      const double u = static_cast<double>(i) / (n - 1);
      poles.push_back({0.1 * u, 0.1 * v, Height(u, v)});
    }
    out.push_back(std::make_unique<BSplineCurve>(KnotVector(3, knots, -1), ControlPolygon(poles)));
  }
  return out;
}

KnotVector LoftKnots(int spans) {
  std::vector<double> k(4, 0.0);
  for (int i = 1; i < spans; ++i) k.push_back(static_cast<double>(i) / spans);
  k.insert(k.end(), 4, 1.0);
  return KnotVector(3, k, -1);
}

void BM_Loft50Sections(benchmark::State& state) {
  const auto owned = Sections(static_cast<int>(state.range(0)));
  std::vector<BSplineCurve*> sections;
  std::vector<double> influences(kSections, 1.0), parameters;
  for (int j = 0; j < kSections; ++j) {
    sections.push_back(owned[static_cast<size_t>(j)].get());
    parameters.push_back(static_cast<double>(j) / (kSections - 1));
  }
  const KnotVector knots = LoftKnots(12);
  const LoftSurfacer loft;
  for (auto _ : state) {
    std::unique_ptr<BSplineSurface> s(
        loft.BuildSurface(sections, influences, parameters, {0.0, 1.0}, knots, 1.0, 1e-9, 1e-9));
    benchmark::DoNotOptimize(s.get());
  }
  state.counters["D"] = 3.0 * static_cast<double>(state.range(0));
}
BENCHMARK(BM_Loft50Sections)->Arg(10)->Arg(20)->Arg(40);

void BM_Loft50Sections_occt(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto owned = Sections(n);
  TColgp_Array2OfPnt grid(1, n, 1, kSections);
  for (int j = 0; j < kSections; ++j)
    for (int i = 0; i < n; ++i) {
      const std::vector<double>& p = owned[static_cast<size_t>(j)]->getControlPoint(i);
      grid(i + 1, j + 1) = gp_Pnt(p[0], p[1], p[2]);
    }
  for (auto _ : state) {
    GeomAPI_PointsToBSplineSurface fit(grid, 3, 3, GeomAbs_C2, 1e-6);
    benchmark::DoNotOptimize(fit.IsDone());
  }
}
BENCHMARK(BM_Loft50Sections_occt)->Arg(10)->Arg(20)->Arg(40);

// A bicubic wavy patch over [0, 0.1]^2 as a spline and as a Geom surface.
BSplineSurface Patch() {
  ControlPolyhedron::Grid grid(10);
  for (int iv = 0; iv < 10; ++iv)
    for (int iu = 0; iu < 10; ++iu)
      grid[static_cast<size_t>(iv)].push_back({0.1 * iu / 9, 0.1 * iv / 9, Height(iu / 9.0, iv / 9.0)});
  std::vector<double> k(4, 0.0);
  for (int i = 1; i < 7; ++i) k.push_back(i / 7.0);
  k.insert(k.end(), 4, 1.0);
  return BSplineSurface(KnotVector(3, k, -1), KnotVector(3, k, -1), ControlPolyhedron(grid));
}

std::vector<Vorn::Math::Point3> Probes() {
  std::vector<Vorn::Math::Point3> p;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) p.push_back({0.005 + 0.009 * i, 0.005 + 0.009 * j, 0.004});
  return p;
}

void BM_ClosestPoint(benchmark::State& state) {
  const BSplineSurface patch = Patch();
  const SurfaceGeomEvaluator e(&patch);
  const auto probes = Probes();
  int misses = 0;
  for (auto _ : state)
    for (const auto& p : probes) {
      double guess[2] = {0.5, 0.5}, uv[2], distance = 0;
      Vorn::Math::Point3 foot{};
      int status = 0;
      e.GetClosestPointOnSurface(p, guess, uv, foot, distance, status);
      misses += status != 0;
      benchmark::DoNotOptimize(distance);
    }
  state.counters["misses"] = misses;
}
BENCHMARK(BM_ClosestPoint);

void BM_ClosestPoint_occt(benchmark::State& state) {
  const BSplineSurface patch = Patch();
  const auto& net = patch.getControlPolyhedron();
  TColgp_Array2OfPnt poles(1, 10, 1, 10);
  for (int iu = 0; iu < 10; ++iu)
    for (int iv = 0; iv < 10; ++iv) {
      const std::vector<double>& p = net.getControlPoint(iu, iv);
      poles(iu + 1, iv + 1) = gp_Pnt(p[0], p[1], p[2]);
    }
  TColStd_Array1OfReal knots(1, 8);
  TColStd_Array1OfInteger mults(1, 8);
  for (int i = 0; i < 8; ++i) {
    knots(i + 1) = i / 7.0;
    mults(i + 1) = (i == 0 || i == 7) ? 4 : 1;
  }
  Handle(Geom_BSplineSurface) s = new Geom_BSplineSurface(poles, knots, knots, mults, mults, 3, 3);
  const auto probes = Probes();
  for (auto _ : state)
    for (const auto& p : probes) {
      GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p.x, p.y, p.z), s);
      benchmark::DoNotOptimize(projection.LowerDistance());
    }
}
BENCHMARK(BM_ClosestPoint_occt);

// Circular sections of a radius 5 mm round between the planes z = 0.04 and
// y = 0, tangent to both (as in the surfacer's tests).
struct Round : ICrossSectionGenerator {
  static CrvDGSrfPntContactConstraint Plane(double x, double y, double z, Vorn::Math::Vector3 su,
                                            Vorn::Math::Vector3 sv) {
    DG3SrfPnt p;
    const Vorn::Math::Vector3 o{0, 0, 0};
    p.SetDG3SurfDers({x, y, z}, su, sv, o, o, o, o, o, o, o);
    return CrvDGSrfPntContactConstraint(p, 2);
  }
  CrossSectionGeoInfo* ProduceCrossSection(double x) override {
    auto* arc = new BSplineCurve(KnotVector(2, {0, 0, 0, 1, 1, 1}, -1),
                                 ControlPolygon({{x, 0.005, 0.04}, {x, 0, 0.04}, {x, 0, 0.035}}, {1, M_SQRT1_2, 1}));
    const CrvDGSrfPntContactConstraint contacts[2] = {Plane(x, 0.005, 0.04, {1, 0, 0}, {0, 1, 0}),
                                                      Plane(x, 0, 0.035, {0, 0, 1}, {1, 0, 0})};
    const std::vector<double> tol[2] = {{1e-7, 1e-4}, {1e-7, 1e-4}};
    return new CrossSectionGeoInfo(arc, x, contacts, tol, 1e-7);
  }
};

const KnotVector kRoundTemplate(3, {0, 0, 0, 0, 0.1, 0.1, 0.1, 0.1}, -1);

// One build of the round by the surfacer, with what it is given.
struct RoundBuild {
  Round generator;
  CurveParameterizerKnotFactor chord{1.0};
  LoftKnotVectorRefinerErrorLocations refiner{0.0005, 1};
  CrossSectionSurfacer surfacer{kRoundTemplate, &generator};
  int error = 0;
  std::unique_ptr<BSplineSurface> surface;
  RoundBuild() {
    surfacer.SetParameterizer(&chord);
    surfacer.SetLoftKnotVectorRefiner(&refiner);
    surface.reset(surfacer.BuildSurface(&error));
  }
};

void BM_RoundSurfacer(benchmark::State& state) {
  int iterations = 0, error = 0;
  for (auto _ : state) {
    const RoundBuild b;
    iterations = b.surfacer.GetIterationControl().m_iterationCount;
    error = b.error;
    benchmark::DoNotOptimize(b.surface.get());
  }
  state.counters["iterations"] = iterations;
  state.counters["error"] = error;
}
BENCHMARK(BM_RoundSurfacer)->Unit(benchmark::kMillisecond);

void BM_RoundSurfacer_one_loft(benchmark::State& state) {
  // The sections the surfacer lofts through at the end, lofted once.
  const RoundBuild b;
  const CrossSectionSurfacer& s = b.surfacer;
  const std::unique_ptr<BSplineSurface>& surface = b.surface;
  std::vector<BSplineCurve*> curves;
  std::vector<double> influences, loft, fixed;
  s.GetCrossSectionSet().CollectSectionCurves(curves);
  s.GetCrossSectionSet().CollectInfluences(influences);
  s.GetCrossSectionSet().CollectLoftParameters(loft, fixed);
  const KnotVector knots = surface->getVKnotVector();
  const LoftSurfacer lofter;
  for (auto _ : state) {
    std::unique_ptr<BSplineSurface> once(lofter.BuildSurface(curves, influences, loft, fixed, knots, 1.0, 1e-9, 1e-9));
    benchmark::DoNotOptimize(once.get());
  }
}
BENCHMARK(BM_RoundSurfacer_one_loft)->Unit(benchmark::kMillisecond);

}  // namespace
