// Cost of the surface construction math against Open CASCADE doing the
// nearest thing: a loft of 50 sections against a surface fitted through
// the same grid of points, the evaluator's closest point against a point
// projection, and the cross-section surfacer against one loft of the
// sections it ends with and the same contact checks with the modelling
// library (its iterations as a counter).

#include <benchmark/benchmark.h>

#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array2OfReal.hxx>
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

// Must stay at least 2, because section parameters are j / (kSections - 1), here j / 49.
constexpr int kSections = 50;

double Height(double u, double v) { return 0.01 * std::sin(6 * u) * std::cos(4 * v); }

// Section j of n control points: a cubic over [0, 1] across a wavy sheet.
std::vector<std::unique_ptr<BSplineCurve>> Sections(int n) {
  // Clamped cubic knots need n + 4 entries: four zeros, n - 4 interior values and four ones. For n
  // = 10 the interior ones are 1/7 to 6/7, which makes 14. n has to be 4 or more.
  std::vector<double> knots(4, 0.0);
  for (int i = 1; i < n - 3; ++i) knots.push_back(static_cast<double>(i) / (n - 3));
  knots.insert(knots.end(), 4, 1.0);
  std::vector<std::unique_ptr<BSplineCurve>> out;
  for (int j = 0; j < kSections; ++j) {
    const double v = static_cast<double>(j) / (kSections - 1);
    std::vector<std::vector<double>> poles;
    for (int i = 0; i < n; ++i) {
      const double u = static_cast<double>(i) / (n - 1);
      // The heights become control points, so the curve follows the wave smoothed and in general
      // does not pass through these points inside its range.
      poles.push_back({0.1 * u, 0.1 * v, Height(u, v)});
    }
    out.push_back(std::make_unique<BSplineCurve>(KnotVector(3, knots, -1), ControlPolygon(poles)));
  }
  return out;
}

// Clamped cubic knots with equal spans. Twelve spans give 4 + 11 + 4 = 19 knots and so 15 control
// points along the loft, fewer than the 50 sections, which therefore cannot in general all be met
// exactly.
KnotVector LoftKnots(int spans) {
  std::vector<double> k(4, 0.0);
  for (int i = 1; i < spans; ++i) k.push_back(static_cast<double>(i) / spans);
  k.insert(k.end(), 4, 1.0);
  return KnotVector(3, k, -1);
}

void BM_Loft50Sections(benchmark::State& state) {
  const auto owned = Sections(static_cast<int>(state.range(0)));
  // Borrowed pointers: owned keeps the curves and has to outlive the timed loop.
  std::vector<BSplineCurve*> sections;
  std::vector<double> influences(kSections, 1.0), parameters;
  for (int j = 0; j < kSections; ++j) {
    sections.push_back(owned[static_cast<size_t>(j)].get());
    parameters.push_back(static_cast<double>(j) / (kSections - 1));
  }
  const KnotVector knots = LoftKnots(12);
  const LoftSurfacer loft;
  for (auto _ : state) {
    // The returned surface is taken over and freed in each iteration, so its release is part of
    // the time.
    std::unique_ptr<BSplineSurface> s(
        loft.BuildSurface(sections, influences, parameters, {0.0, 1.0}, knots, 1.0, 1e-9, 1e-9));
    benchmark::DoNotOptimize(s.get());
  }
  // Three coordinates for each control point of a section: 40 points give 120.
  state.counters["D"] = 3.0 * static_cast<double>(state.range(0));
}
BENCHMARK(BM_Loft50Sections)->Arg(10)->Arg(20)->Arg(40);

void BM_Loft50Sections_occt(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto owned = Sections(n);
  TColgp_Array2OfPnt grid(1, n, 1, kSections);
  for (int j = 0; j < kSections; ++j)
    for (int i = 0; i < n; ++i) {
      // The grid takes the sections' control points, not points evaluated on the curves. Open
      // CASCADE's arrays are indexed from 1 here, hence the shifts.
      const std::vector<double>& p = owned[static_cast<size_t>(j)]->getControlPoint(i);
      grid(i + 1, j + 1) = gp_Pnt(p[0], p[1], p[2]);
    }
  for (auto _ : state) {
    // Minimum and maximum degree are both 3, so the fit is cubic like the loft, with C2 continuity
    // and a 3D tolerance of 1e-6.
    GeomAPI_PointsToBSplineSurface fit(grid, 3, 3, GeomAbs_C2, 1e-6);
    benchmark::DoNotOptimize(fit.IsDone());
  }
}
BENCHMARK(BM_Loft50Sections_occt)->Arg(10)->Arg(20)->Arg(40);

// A bicubic wavy patch over [0, 0.1]^2 as a spline and as a Geom surface.
BSplineSurface Patch() {
  // The grid is stored by rows of constant v, grid[iv][iu], while getControlPoint takes the u
  // index first. Swapping the two would transpose the patch.
  ControlPolyhedron::Grid grid(10);
  for (int iv = 0; iv < 10; ++iv)
    for (int iu = 0; iu < 10; ++iu)
      grid[static_cast<size_t>(iv)].push_back({0.1 * iu / 9, 0.1 * iv / 9, Height(iu / 9.0, iv / 9.0)});
  // Ten control points of degree 3 need 14 knots: 4 + 6 + 4. The Open CASCADE copy in
  // BM_ClosestPoint_occt repeats these values by hand, so both have to change together.
  std::vector<double> k(4, 0.0);
  for (int i = 1; i < 7; ++i) k.push_back(i / 7.0);
  k.insert(k.end(), 4, 1.0);
  return BSplineSurface(KnotVector(3, k, -1), KnotVector(3, k, -1), ControlPolyhedron(grid));
}

// A 10 x 10 grid of points with x and y from 0.005 to 0.086, inside the patch outline. The height
// 0.004 lies within the wave's range of -0.01 to 0.01.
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
      // The guess is set anew for each probe, so every search starts at the middle of the
      // parameter square and gains nothing from the previous result.
      double guess[2] = {0.5, 0.5}, uv[2], distance = 0;
      Vorn::Math::Point3 foot{};
      int status = 0;
      e.GetClosestPointOnSurface(p, guess, uv, foot, distance, status);
      // Counts nonzero statuses over all iterations, so one failing probe adds one per iteration.
      // Zero means that every query reported success.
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
  // Eight distinct knots i / 7 with multiplicities 4, 1, 1, 1, 1, 1, 1, 4 add up to 14, the same
  // as the flat vector in Patch.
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
      // The projection is built from scratch for each probe and gets no starting parameters,
      // unlike the evaluator, which is handed a guess.
      GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p.x, p.y, p.z), s);
      benchmark::DoNotOptimize(projection.LowerDistance());
    }
}
BENCHMARK(BM_ClosestPoint_occt);

// Circular sections of a radius 5 mm round between the planes z = 0.04 and
// y = 0, tangent to both (as in the surfacer's tests).
struct Round : ICrossSectionGenerator {
  // A contact with a plane through (x, y, z) spanned by su and sv. A plane's higher derivatives
  // vanish, so all the remaining vectors are zero.
  static CrvDGSrfPntContactConstraint Plane(double x, double y, double z, Vorn::Math::Vector3 su,
                                            Vorn::Math::Vector3 sv) {
    DG3SrfPnt p;
    const Vorn::Math::Vector3 o{0, 0, 0};
    p.SetDG3SurfDers({x, y, z}, su, sv, o, o, o, o, o, o, o);
    return CrvDGSrfPntContactConstraint(p, 2);
  }
  CrossSectionGeoInfo* ProduceCrossSection(double x) override {
    // An exact quarter circle as one rational quadratic span. The middle pole is the corner where
    // the planes meet and its weight is cos 45 degrees. The centre is (x, 0.005, 0.035), at
    // distance 0.005 from both end poles.
    auto* arc = new BSplineCurve(KnotVector(2, {0, 0, 0, 1, 1, 1}, -1),
                                 ControlPolygon({{x, 0.005, 0.04}, {x, 0, 0.04}, {x, 0, 0.035}}, {1, M_SQRT1_2, 1}));
    // The order follows the arc: contact 0 is at its start on z = 0.04, contact 1 at its end on y
    // = 0. ChecksOf pairs contact 0 with the start parameter and contact 1 with the end parameter.
    // The cross products of su and sv give normals +z and +y.
    const CrvDGSrfPntContactConstraint contacts[2] = {Plane(x, 0.005, 0.04, {1, 0, 0}, {0, 1, 0}),
                                                      Plane(x, 0, 0.035, {0, 0, 1}, {1, 0, 0})};
    // For each end, first the distance allowed at the contact point, then the angle allowed
    // between normals in radians, as Check applies them.
    const std::vector<double> tol[2] = {{1e-7, 1e-4}, {1e-7, 1e-4}};
    return new CrossSectionGeoInfo(arc, x, contacts, tol, 1e-7);
  }
};

// A single cubic span along the loft from 0 to 0.1. The generator uses its argument both as the
// section's parameter and as its x coordinate, so the round is 0.1 long.
const KnotVector kRoundTemplate(3, {0, 0, 0, 0, 0.1, 0.1, 0.1, 0.1}, -1);

// One build of the round by the surfacer, with what it is given.
struct RoundBuild {
  // The surfacer receives the addresses of the three members declared before it. They are
  // therefore constructed earlier and destroyed later than the surfacer, and a RoundBuild has to
  // stay where it was built.
  Round generator;
  CurveParameterizerKnotFactor chord{1.0};
  LoftKnotVectorRefinerErrorLocations refiner{0.0005, 1};
  CrossSectionSurfacer surfacer{kRoundTemplate, &generator};
  int error = 0;
  std::unique_ptr<BSplineSurface> surface;
  RoundBuild() {
    // The parameterizer and the refiner are handed over before BuildSurface, which does the whole
    // construction within this constructor.
    surfacer.SetParameterizer(&chord);
    surfacer.SetLoftKnotVectorRefiner(&refiner);
    surface.reset(surfacer.BuildSurface(&error));
  }
};

void BM_RoundSurfacer(benchmark::State& state) {
  int iterations = 0, error = 0;
  for (auto _ : state) {
    // Each iteration times the complete life of a build: setup, surfacing and destruction. The
    // counters below show the values of the last one.
    const RoundBuild b;
    iterations = b.surfacer.GetIterationControl().m_iterationCount;
    error = b.error;
    benchmark::DoNotOptimize(b.surface.get());
  }
  state.counters["iterations"] = iterations;
  state.counters["error"] = error;
}
BENCHMARK(BM_RoundSurfacer)->Unit(benchmark::kMillisecond);

// What the surfacer checks of one section on the built surface: the
// contact points and normals of the ends that touch their walls, with the
// section's end parameters, and its interior samples.
struct SectionCheck {
  // The section's loft parameter v and its two end parameters u locate the contacts on the
  // surface; index 0 is the start and 1 the end.
  double v = 0, u[2] = {0, 0}, interior_tolerance = 0;
  bool touches[2] = {false, false};
  gp_Pnt contact[2];
  gp_Vec normal[2];
  // For each end, the distance tolerance comes first and the angle tolerance second.
  double tolerance[2][2] = {{0, 0}, {0, 0}};
  std::vector<gp_Pnt> samples;
  double a = 0, b = 0;
};

// Copies what the checks need into plain points, vectors and numbers, so that none of this
// extraction falls into the timed loop.
std::vector<SectionCheck> ChecksOf(const std::vector<CrossSectionLoftingInfo*>& sections) {
  std::vector<SectionCheck> out;
  for (const CrossSectionLoftingInfo* s : sections) {
    SectionCheck c;
    const CrossSectionGeoInfo& g = s->m_section;
    const KnotVector& k = g.GetSectionCurve()->getKnotVector();
    c.v = s->m_loftParameter;
    c.a = c.u[0] = k.getStartParameter();
    c.b = c.u[1] = k.getEndParameter();
    c.interior_tolerance = g.GetInteriorTolerance();
    for (int end = 0; end < 2; ++end) {
      int count = 0;
      SURF_DERIVATIVES d;
      g.GetContact(end).AskContactDerivatives(count, d);
      const std::vector<double>& t = g.GetContactTolerance(end);
      // An end with fewer than two tolerances counts as not touching, and Check then skips it. The
      // size test has to come first because it guards t[0].
      c.touches[end] = t.size() >= 2 && g.DoesContactTouchWall(end, t[0]);
      c.contact[end] = gp_Pnt(d.point[0], d.point[1], d.point[2]);
      // The normal is left unnormalized; Check divides by its length.
      c.normal[end] = gp_Vec(d.Su[0], d.Su[1], d.Su[2]).Crossed(gp_Vec(d.Sv[0], d.Sv[1], d.Sv[2]));
      if (t.size() >= 2) c.tolerance[end][0] = t[0], c.tolerance[end][1] = t[1];
    }
    for (const Vorn::Math::Point3& p : s->m_interiorSamples) c.samples.emplace_back(p.x, p.y, p.z);
    out.push_back(c);
  }
  return out;
}

// The surface as the modelling library's B-spline surface.
Handle(Geom_BSplineSurface) GeomOf(const BSplineSurface& s) {
  const ControlPolyhedron& net = s.getControlPolyhedron();
  const int nu = net.getUNumCp(), nv = net.getVNumCp();
  TColgp_Array2OfPnt poles(1, nu, 1, nv);
  TColStd_Array2OfReal weights(1, nu, 1, nv);
  for (int iu = 0; iu < nu; ++iu)
    for (int iv = 0; iv < nv; ++iv) {
      const std::vector<double>& p = net.getControlPoint(iu, iv);
      poles(iu + 1, iv + 1) = gp_Pnt(p[0], p[1], p[2]);
      // Weights are always passed, so a non-rational surface gets 1.0 throughout and one
      // constructor serves both cases.
      weights(iu + 1, iv + 1) = s.isRational() ? net.getWeight(iu, iv) : 1.0;
    }
  // Turns a flat knot vector into distinct values with multiplicities: {0, 0, 0, 0, 0.1, 0.1, 0.1,
  // 0.1} becomes {0, 0.1} with {4, 4}. The comparison is exact, so values that differ only by
  // rounding stay separate knots.
  auto distinct = [](const std::vector<double>& flat, std::vector<double>& knots, std::vector<int>& mults) {
    for (double k : flat)
      if (!knots.empty() && k == knots.back())
        ++mults.back();
      else
        knots.push_back(k), mults.push_back(1);
  };
  std::vector<double> uk, vk;
  std::vector<int> um, vm;
  distinct(s.getUKnotVector().getKnots(), uk, um);
  distinct(s.getVKnotVector().getKnots(), vk, vm);
  TColStd_Array1OfReal uks(1, static_cast<int>(uk.size())), vks(1, static_cast<int>(vk.size()));
  TColStd_Array1OfInteger ums(1, static_cast<int>(um.size())), vms(1, static_cast<int>(vm.size()));
  for (size_t i = 0; i < uk.size(); ++i) uks(static_cast<int>(i) + 1) = uk[i], ums(static_cast<int>(i) + 1) = um[i];
  for (size_t i = 0; i < vk.size(); ++i) vks(static_cast<int>(i) + 1) = vk[i], vms(static_cast<int>(i) + 1) = vm[i];
  return new Geom_BSplineSurface(poles, weights, uks, vks, ums, vms, s.getUDegree(), s.getVDegree());
}

// A point within tolerance of the surface at (u, v), or of its projection.
bool CloseEnough(const Handle(Geom_BSplineSurface)& s, const gp_Pnt& p, double u, double v, double tolerance) {
  // Evaluating at the expected parameters is cheap and settles the matter when it hits. Only a
  // miss pays for the projection, which also accepts a point lying on the surface at other
  // parameters.
  if (s->Value(u, v).Distance(p) <= tolerance) return true;
  GeomAPI_ProjectPointOnSurf projection(p, s);
  // The count is tested first because LowerDistance throws when there is no solution.
  return projection.NbPoints() > 0 && projection.LowerDistance() <= tolerance;
}

// The surfacer's checks of the sections on the surface: each touching end's
// point (G0) and normal (G1), and the interior samples.
bool Check(const Handle(Geom_BSplineSurface)& s, const std::vector<SectionCheck>& checks) {
  bool all = true;
  for (const SectionCheck& c : checks) {
    for (int end = 0; end < 2; ++end) {
      if (!c.touches[end]) continue;
      // The call stands before && so that it runs even after an earlier failure. Putting all first
      // would skip the remaining work and make a failing run look faster.
      all = CloseEnough(s, c.contact[end], c.u[end], c.v, c.tolerance[end][0]) && all;
      gp_Pnt p;
      gp_Vec su, sv;
      s->D1(c.u[end], c.v, p, su, sv);
      const gp_Vec n = su.Crossed(sv);
      // The length of the cross product over both lengths is the sine of the angle. The cap at 1.0
      // keeps rounding from pushing asin out of its domain. Opposite normals give 0 just like
      // equal ones, so orientation plays no part, and a zero-length normal also counts as angle 0.
      const double angle = n.Magnitude() > 0 && c.normal[end].Magnitude() > 0 ? std::asin(std::min(
                               1.0, n.Crossed(c.normal[end]).Magnitude() / n.Magnitude() / c.normal[end].Magnitude()))
                                                                           : 0.0;
      all = angle <= c.tolerance[end][1] && all;
    }
    // Samples are taken to lie evenly strictly between the ends: three samples on [0, 1] give h =
    // 0.25 and parameters 0.25, 0.5 and 0.75. With no samples the loop does not run.
    const double h = (c.b - c.a) / static_cast<double>(c.samples.size() + 1);
    for (size_t j = 0; j < c.samples.size(); ++j)
      all = CloseEnough(s, c.samples[j], c.a + static_cast<double>(j + 1) * h, c.v, c.interior_tolerance) && all;
  }
  return all;
}

// The baseline is the same work with the modelling library: one loft of the
// sections the surfacer ends with, the surface made the library's, and the
// surfacer's contact checks of its test and loft sections on it.
void BM_RoundSurfacer_one_loft(benchmark::State& state) {
  // The full build happens once, outside the timing. It stays alive through the loop because the
  // collected curves are raw pointers.
  const RoundBuild b;
  const CrossSectionSurfacer& s = b.surfacer;
  const std::unique_ptr<BSplineSurface>& surface = b.surface;
  std::vector<BSplineCurve*> curves;
  std::vector<double> influences, loft, fixed;
  s.GetCrossSectionSet().CollectSectionCurves(curves);
  s.GetCrossSectionSet().CollectInfluences(influences);
  s.GetCrossSectionSet().CollectLoftParameters(loft, fixed);
  std::vector<SectionCheck> checks = ChecksOf(s.GetCrossSectionSet().GetTestSections());
  const std::vector<SectionCheck> lofted = ChecksOf(s.GetCrossSectionSet().GetLoftSections());
  checks.insert(checks.end(), lofted.begin(), lofted.end());
  // The knots come from the finished surface, so this single loft starts with the refinement that
  // the surfacer had to work out.
  const KnotVector knots = surface->getVKnotVector();
  const LoftSurfacer lofter;
  int failed = 0;
  for (auto _ : state) {
    std::unique_ptr<BSplineSurface> once(lofter.BuildSurface(curves, influences, loft, fixed, knots, 1.0, 1e-9, 1e-9));
    // The null test guards the dereference. Conversion to the library's surface and all checks are
    // timed along with the loft.
    failed += !once || !Check(GeomOf(*once), checks);
    benchmark::DoNotOptimize(once.get());
  }
  state.counters["sections checked"] = static_cast<double>(checks.size());
  state.counters["failed"] = failed;
}
BENCHMARK(BM_RoundSurfacer_one_loft)->Unit(benchmark::kMillisecond);

}  // namespace
