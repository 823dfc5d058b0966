// Blend surfacing: runs of smoothly joined surfaces, their joint
// parameterization by length, the lofting surfacer over the loft knots,
// and the sub-domain of the fitted surface for every surface of a run.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "faceblend/sheet/afb_blend_surfacer.h"
#include "foundry/error_kit.h"
#include "foundry/errors.h"
#include "numerics/scale.h"

namespace Vorn::ModlMath {

namespace ParameterizedBlendSurfacer_impl {

// Turns a chain of blend surfaces into fitted B-spline surfaces and gives the surfaces of a run
// their own patch of the result. ParameterizedBlendSurfacer splits the chain into smooth runs and
// hands them one by one to ParameterizedBlendFaceSurfacer. That class spreads a run over the loft
// knot range by length, moves the constraints onto that range and lofts sections which
// BlendFaceSectionGenerator takes from the original surfaces. The map between run parameter and
// surface parameter is the shared state: it has to be built before constraints are read, sections
// are cut or patches are registered, and it is replaced for the next run.
constexpr int kSurfacingNothing = 4015001;

bool SurfacerKernelEnds(int code) { return Error::passes_unless_kernel(code); }

// The runs: the first surface and each surface after a connector of
// continuity below 1; closed when the walk comes back to the first.
std::vector<const IParameterizedBlendSurface*> SubdivideBlendTopology(const IParameterizedBlendSurface* first,
                                                                     bool& closed) {
  // With A to B of continuity 0 and B to C of continuity 1 the result is {A, B}: C belongs to the
  // run that B starts. The connector leading back to the first surface sets closed whatever its
  // continuity and adds no run.
  closed = false;
  std::vector<const IParameterizedBlendSurface*> runs;
  if (!first) return runs;
  runs.push_back(first);
  const IParameterizedBlendSurface* s = first;
  for (;;) {
    const IBlendSurfaceConnector* c = s->GetNextConnector();
    if (!c || !c->GetNextSurface()) break;
    s = c->GetNextSurface();
    if (s == first) {
      closed = true;
      break;
    }
    if (c->GetContinuity() < 1) runs.push_back(s);
  }
  return runs;
}

}  // namespace ParameterizedBlendSurfacer_impl

using namespace ParameterizedBlendSurfacer_impl;

// Shares the range x0 to x1 among the surfaces in proportion to their estimated lengths. Lengths 1
// and 3 over 0 to 1 give the intervals 0 to 0.25 and 0.25 to 1. The early returns come before
// m_intervals is cleared, so a refused call leaves the previous intervals in place.
int BlendSurfaceReparamUnion::BuildReparameterizationMap(const std::vector<const IParameterizedBlendSurface*>& surfaces,
                                                         double x0, double x1) {
  if (surfaces.empty() || x1 - x0 <= 1e-10) return kSurfacingNothing;
  const std::vector<double> lengths = EstimateBlendLengths(surfaces);
  // The length list stops at a null surface, so a shorter list means that the run has a gap.
  if (lengths.size() < surfaces.size()) return kSurfacingNothing;
  double sum = 0;
  for (double l : lengths) sum += l;
  if (std::fabs(sum) <= 1e-10) return kSurfacingNothing;
  m_intervals.clear();
  double a = x0;
  for (size_t i = 0; i < surfaces.size(); ++i) {
    double b = a + (x1 - x0) * lengths[i] / sum;
    // The last end is set to x1 itself, since the summed shares can miss it by rounding.
    if (i + 1 == surfaces.size()) b = x1;
    m_intervals[surfaces[i]] = Interval{a, b};
    a = b;
  }
  return 0;
}

// The length of a surface is the mean of its two holdline lengths: 4 and 6 give 5.
std::vector<double> BlendSurfaceReparamUnion::EstimateBlendLengths(
    const std::vector<const IParameterizedBlendSurface*>& surfaces) {
  std::vector<double> lengths;
  for (const IParameterizedBlendSurface* s : surfaces) {
    if (!s) break;
    double l = (s->AskTangentHoldlineLength(IParameterizedBlendSurface::Right) +
                s->AskTangentHoldlineLength(IParameterizedBlendSurface::Left)) /
               2;
    // The floor gives a collapsed surface a positive share. At 2e-10 it also lets a run made of
    // one such surface pass the 1e-10 test on the sum in BuildReparameterizationMap.
    if (l < 1e-10) l = 2e-10;
    lengths.push_back(l);
  }
  return lengths;
}

// On false the caller's interval is left untouched.
bool BlendSurfaceReparamUnion::GetInterval(const IParameterizedBlendSurface* surface, double interval[2]) const {
  const auto at = m_intervals.find(surface);
  if (at == m_intervals.end()) return false;
  interval[0] = at->second.x0;
  interval[1] = at->second.x1;
  return true;
}

// Finds the surface whose interval holds x and scales x linearly into that surface's own range.
// With the interval 0.25 to 1 and the range 0 to 2, x = 0.625 gives t = 0.375 * 2 / 0.75 = 1. The
// surface stays null when there are no intervals or a too narrow one is met first.
void BlendSurfaceReparamUnion::MapNewToOriginal(double x, const IParameterizedBlendSurface** surface,
                                                double* t) const {
  *surface = nullptr;
  *t = 0;
  const IParameterizedBlendSurface* last = nullptr;
  double lastEnd = -1e300;
  for (const auto& [s, in] : m_intervals) {
    // Guards the division below; the whole lookup ends here, not just this entry.
    if (in.x1 - in.x0 < 1e-10) return;
    double r[2];
    s->GetParameterRange(r);
    // Half open, so an x on a joint belongs to the surface that begins there and has one answer.
    if (in.x0 <= x && x < in.x1) {
      *surface = s;
      *t = r[0] + (x - in.x0) * (r[1] - r[0]) / (in.x1 - in.x0);
      return;
    }
    // The interval with the highest end is tracked by value, so the result does not lean on the
    // order in which the map is walked.
    if (in.x1 > lastEnd) {
      lastEnd = in.x1;
      last = s;
    }
  }
  // An x that no interval holds, such as the very end of the loft range, takes the end parameter
  // of the last surface.
  if (!last) return;
  double r[2];
  last->GetParameterRange(r);
  *surface = last;
  *t = r[1];
}

// The inverse of MapNewToOriginal for a known surface: with range 0 to 2 and interval 0.25 to 1, t
// = 1 gives 0.25 + 0.75 / 2 = 0.625. When the surface is null or unmapped, or its range is too
// short to divide by, *x keeps its old value, so callers set it beforehand.
void BlendSurfaceReparamUnion::MapOriginalToNew(const IParameterizedBlendSurface* surface, double t,
                                                double* x) const {
  if (!surface) return;
  double r[2];
  surface->GetParameterRange(r);
  const auto at = m_intervals.find(surface);
  if (r[1] - r[0] < 1e-10 || at == m_intervals.end()) return;
  *x = at->second.x0 + (t - r[0]) * (at->second.x1 - at->second.x0) / (r[1] - r[0]);
}

bool BlendFaceSectionGenerator::MapNewParameterToOriginalParameter(double x, const IParameterizedBlendSurface** surface,
                                                                   double* t) const {
  *surface = nullptr;
  *t = 0;
  if (!m_map) return false;
  m_map->MapNewToOriginal(x, surface, t);
  return *surface != nullptr;
}

// Delivers the section at run parameter x by asking the original surface at its own parameter t.
// Null comes back when x has no surface or the call yields no section.
CrossSectionGeoInfo* BlendFaceSectionGenerator::ProduceCrossSection(double x) {
  const IParameterizedBlendSurface* surface = nullptr;
  double t = 0;
  if (!MapNewParameterToOriginalParameter(x, &surface, &t)) return nullptr;
  CrossSectionGeoInfo* info = nullptr;
  Error::firewall(__FILE__, __LINE__, [&] { info = surface->GetCrossSection(t); },
                  {SurfacerKernelEnds, Error::reports_none});
  // The section was cut at t but must carry x, because the loft works in the run's parameter.
  if (info) info->SetParameter(x);
  return info;
}

AfbCurveParameterizerAdaptive::AfbCurveParameterizerAdaptive()
    : m_knotFactor(new CurveParameterizerKnotFactor(1.0)), m_refine(new CurveParameterizerRefine) {}

AfbCurveParameterizerAdaptive::~AfbCurveParameterizerAdaptive() {
  delete m_knotFactor;
  delete m_refine;
}

// Picks one of two helpers: the refining one when a non-periodic curve is given, the knot factor
// one for a null or periodic curve. The chosen helper borrows the fit points for the call and gets
// an empty list afterwards, so it is not left with this class's points. Without fit points nothing
// happens.
void AfbCurveParameterizerAdaptive::Parameterize(double start, double end, int count, BSplineCurve* curve) {
  if (m_fitPoints.empty()) return;
  if (curve && !curve->IsPeriodic()) {
    m_refine->SetAlgorithmVersion(m_version);
    std::unique_ptr<BSplineCurve> scaled;
    BSplineCurve* used = curve;
    // Below version 90 the points and the curve are scaled by the same factor, so that the helper
    // compares them in one unit. The points are changed in place and are scaled again by the
    // second factor after the call; the curve is scaled as a copy, with its weights and knots
    // kept.
    if (m_version < 90) {
      for (CurveFitPnt* p : m_fitPoints) p->ScaleFitPointCoordinates(pxsfac[0]);
      std::vector<std::vector<double>> poles = curve->getControlPolygon().getControlPoints();
      for (auto& pole : poles)
        for (double& c : pole) c *= pxsfac[0];
      scaled = std::make_unique<BSplineCurve>(curve->getKnotVector(),
                                              ControlPolygon(poles, curve->getControlPolygon().getWeights()));
      used = scaled.get();
    }
    m_refine->ReplaceFitPoints(m_fitPoints);
    m_refine->Parameterize(start, end, count, used);
    m_refine->ReplaceFitPoints({});
    if (m_version < 90)
      for (CurveFitPnt* p : m_fitPoints) p->ScaleFitPointCoordinates(pxsfac[1]);
    return;
  }
  m_knotFactor->ReplaceFitPoints(m_fitPoints);
  m_knotFactor->Parameterize(start, end, count, nullptr);
  m_knotFactor->ReplaceFitPoints({});
}

// Reads the map as a piecewise linear function. With the pairs 0 to 0, 0.5 to 0.2 and 1 to 1, x =
// 0.25 gives 0.25 * 0.2 / 0.5 = 0.1. An empty map, or an x outside the keys, returns x unchanged.
double InterpolateLoftingParameter(const LoftingParameterizationMap& map, double x) {
  if (map.empty()) return x;
  auto it = map.begin();
  double a = it->first, b = it->second;
  double d = a, c = b;
  for (++it; it != map.end(); ++it) {
    d = it->first;
    c = it->second;
    // Two keys this close would make the division below blow up, so the walk ends at the second of
    // them.
    if (std::fabs(a - d) <= 1e-10) break;
    if (a <= x && x < d) return b + (x - a) * (c - b) / (d - a);
    a = d;
    b = c;
  }
  // The segments are half open, so the last key is matched here, within 1e-10.
  return std::fabs(x - d) <= 1e-10 ? c : x;
}

// Adds the first three coordinates of the first and last control points of the start and end
// sections and divides by 4. Corners (0,0,0), (1,0,0), (0,2,0) and (1,2,0) sum to 6 and give 1.5.
double ComputeClosedBlendStartValue(const IParameterizedBlendSurface* surface) {
  double r[2];
  surface->GetParameterRange(r);
  double sum = 0;
  for (double t : r) {
    std::unique_ptr<CrossSectionGeoInfo> info(surface->GetCrossSection(t));
    const BSplineCurve* curve = info ? info->GetSectionCurve() : nullptr;
    // 1e10 equals the starting best value in DetermineAbsoluteStartForClosedBlend, where the test
    // is strict, so a surface without a usable section is not chosen.
    if (!curve || curve->getNumCp() < 1) return 1e10;
    for (int i : {0, curve->getNumCp() - 1}) {
      const std::vector<double>& p = curve->getControlPoint(i);
      for (size_t k = 0; k < 3 && k < p.size(); ++k) sum += p[k];
    }
  }
  return sum / 4;
}

ParameterizedBlendSurfacer::ParameterizedBlendSurfacer() = default;

ParameterizedBlendSurfacer::~ParameterizedBlendSurfacer() = default;

void ParameterizedBlendSurfacer::InsertResultIntoMap(const IParameterizedBlendSurface* surface, AbsSurfacePatch* patch,
                                                     AfbPatchMap& results) {
  // The map takes over the patch. If the surface already has an entry, the earlier patch stays and
  // the new one is deleted, so the caller must not use its pointer after this call.
  if (!results.emplace(surface, patch).second) delete patch;
}

// The start is picked by geometry, so the same loop does not depend on which surface was handed
// in, except for equal sums, where the first one reached wins.
void ParameterizedBlendSurfacer::DetermineAbsoluteStartForClosedBlend(std::vector<const IParameterizedBlendSurface*>& runs) {
  if (runs.size() != 1) return;
  // The run of a closed loop starts at its lowest corner sum.
  const IParameterizedBlendSurface* first = runs[0];
  const IParameterizedBlendSurface* s = first;
  double best = 1e10;
  do {
    const double value = ComputeClosedBlendStartValue(s);
    if (value < best) {
      best = value;
      runs[0] = s;
    }
    const IBlendSurfaceConnector* c = s->GetNextConnector();
    s = c ? c->GetNextSurface() : nullptr;
  } while (s && s != first);
}

void ParameterizedBlendSurfacer::InsertSubResultIntoMap(AfbPatchMap& fresh, AfbPatchMap& results) {
  for (auto& [s, patch] : fresh) InsertResultIntoMap(s, patch, results);
  // The pointers now belong to the results or are deleted, so the emptied map must not offer them
  // again.
  fresh.clear();
}

// Appends the first control point of the start section and then of the end section. It stops at
// the first section that is missing, so a call can add none, one or two points.
void ParameterizedBlendSurfacer::AskUMinCornerPoints(const IParameterizedBlendSurface* surface,
                                                     std::vector<std::vector<double>>& points) {
  if (!surface) return;
  double r[2];
  surface->GetParameterRange(r);
  for (double t : r) {
    std::unique_ptr<CrossSectionGeoInfo> info(surface->GetCrossSection(t));
    const BSplineCurve* curve = info ? info->GetSectionCurve() : nullptr;
    if (!curve || curve->getNumCp() < 1) return;
    points.push_back(curve->getControlPoint(0));
  }
}

// Surfaces the runs in turn and goes on after a failing one, so results can hold patches even when
// the return code is not 0.
int ParameterizedBlendSurfacer::PerformSurfacing(const IParameterizedBlendSurface* first,
                                                 const AfbConstraintMap& constraints, const KnotVector& loftKnots,
                                                 AfbPatchMap& results) {
  bool closed = false;
  std::vector<const IParameterizedBlendSurface*> runs = SubdivideBlendTopology(first, closed);
  if (runs.empty()) return kSurfacingNothing;
  if (runs.size() == 1 && closed) DetermineAbsoluteStartForClosedBlend(runs);
  ParameterizedBlendFaceSurfacer face;
  int code = 0;
  for (const IParameterizedBlendSurface* start : runs) {
    AfbPatchMap fresh;
    const int status = face.PerformSurfacing(start, constraints, loftKnots, fresh);
    InsertSubResultIntoMap(fresh, results);
    // A later failure replaces an earlier one, but kSurfacingNothing stays once set: statuses 7,
    // 0, 4015001 and 5 return 4015001.
    if (code != kSurfacingNothing && status != 0) code = status;
  }
  face.DeleteReparameterization();
  return code;
}

ParameterizedBlendFaceSurfacer::~ParameterizedBlendFaceSurfacer() { DeleteReparameterization(); }

void ParameterizedBlendFaceSurfacer::DeleteReparameterization() {
  delete m_map;
  // Cleared because the destructor and the next run call this again.
  m_map = nullptr;
}

// Lists a run in order from its start, ending before a connector of continuity below 1, at a
// missing link or back at the start. The limit must match the one in SubdivideBlendTopology. The
// map, the constraints and the patches are worked out from this same list, which is why their
// surfaces are found in the map.
std::vector<const IParameterizedBlendSurface*> ParameterizedBlendFaceSurfacer::AskBlendSurfaces(
    const IParameterizedBlendSurface* start) {
  std::vector<const IParameterizedBlendSurface*> run;
  if (!start) return run;
  run.push_back(start);
  const IParameterizedBlendSurface* s = start;
  for (;;) {
    const IBlendSurfaceConnector* c = s->GetNextConnector();
    if (!c || c->GetContinuity() < 1 || !c->GetNextSurface() || c->GetNextSurface() == start) break;
    s = c->GetNextSurface();
    run.push_back(s);
  }
  return run;
}

void ParameterizedBlendFaceSurfacer::ReparameterizeBlendTopology(const IParameterizedBlendSurface* start, double x0,
                                                                 double x1) {
  DeleteReparameterization();
  auto* map = new BlendSurfaceReparamUnion;
  // On failure m_map stays null, which is how PerformSurfacing learns that the run cannot be
  // surfaced.
  if (map->BuildReparameterizationMap(AskBlendSurfaces(start), x0, x1) != 0) {
    delete map;
    return;
  }
  m_map = map;
}

// Needs the map of this run. It rewrites the parameter inside the constraint objects, from the
// surface's own range to the loft range, so a surface parameter of 1 may become 0.625.
void ParameterizedBlendFaceSurfacer::RetrieveConstraints(const IParameterizedBlendSurface* start,
                                                         const AfbConstraintMap& constraints,
                                                         std::vector<ICSSConstraint*>& list) const {
  if (constraints.empty()) return;
  for (const IParameterizedBlendSurface* s : AskBlendSurfaces(start)) {
    const auto at = constraints.find(s);
    if (at == constraints.end()) continue;
    for (ICSSConstraint* c : at->second) {
      double x = 0;
      m_map->MapOriginalToNew(s, c->GetOriginalParameter(), &x);
      c->SetOriginalParameter(x);
      list.push_back(c);
    }
  }
}

// The patches of a run share one fitted surface and differ in their sub-domain. The ends of a
// surface's range go through two maps in turn: first onto the loft range, then through the loft
// map, which follows the parameters of the finished surface.
void ParameterizedBlendFaceSurfacer::RegisterSurfacingResult(BSplineSurface* surface,
                                                             const LoftingParameterizationMap& loftMap,
                                                             const IParameterizedBlendSurface* start,
                                                             AfbPatchMap& results) const {
  for (const IParameterizedBlendSurface* s : AskBlendSurfaces(start)) {
    double r[2], u[2] = {0, 0};
    s->GetParameterRange(r);
    m_map->MapOriginalToNew(s, r[0], &u[0]);
    m_map->MapOriginalToNew(s, r[1], &u[1]);
    FurtherApplyLoftingReparameterization(loftMap, u[0], u[1]);
    auto* patch = new AbsSurfacePatch(surface, false, u[0], u[1]);
    if (patch->ValidateSubDomain())
      InsertResultIntoMap(s, patch, results);
    else
      delete patch;
  }
}

void ParameterizedBlendFaceSurfacer::FurtherApplyLoftingReparameterization(const LoftingParameterizationMap& loftMap,
                                                                           double& u0, double& u1) {
  u0 = InterpolateLoftingParameter(loftMap, u0);
  u1 = InterpolateLoftingParameter(loftMap, u1);
}

int ParameterizedBlendFaceSurfacer::PerformSurfacing(const IParameterizedBlendSurface* start,
                                                     const AfbConstraintMap& constraints, const KnotVector& loftKnots,
                                                     AfbPatchMap& results) {
  ReparameterizeBlendTopology(start, loftKnots.getStartParameter(), loftKnots.getEndParameter());
  if (!m_map) return kSurfacingNothing;
  // The surfacer lets go of its parameterizer's points as it ends: it goes
  // first.
  BlendFaceSectionGenerator generator(start, m_map);
  AfbCurveParameterizerAdaptive parameterizer;
  AfbKnotVectorRefinerAdaptive refiner;
  CrossSectionSurfacer surfacer(loftKnots, &generator);
  surfacer.SetParameterizer(&parameterizer);
  surfacer.SetLoftKnotVectorRefiner(&refiner);
  std::vector<ICSSConstraint*> list;
  RetrieveConstraints(start, constraints, list);
  for (ICSSConstraint* c : list) c->SetSurfacer(&surfacer);
  surfacer.SetSurfacingConstraints(list);
  int status = 0;
  std::unique_ptr<BSplineSurface> surface;
  const int raised = Error::firewall(__FILE__, __LINE__, [&] { surface.reset(surfacer.BuildSurface(&status)); },
                                     {SurfacerKernelEnds, Error::reports_none});
  // The surfacer is local, so the constraints must drop it before any return below, also when the
  // build has failed.
  for (ICSSConstraint* c : list) c->SetSurfacer(nullptr);
  if (raised != 0) return kSurfacingNothing;
  if (surface) {
    const LoftingParameterizationMap loftMap = surfacer.GetLoftingParameterizationMap();
    RegisterSurfacingResult(surface.get(), loftMap, start, results);
    // The surface is the patches' from here; with no patch it goes now.
    bool held = false;
    // Here results holds the patches of this run. Ownership is given up only if one of them refers
    // to the surface; otherwise the unique_ptr deletes it.
    for (const auto& [s, patch] : results) held = held || patch->GetSurface() == surface.get();
    if (held) surface.release();
  }
  return status;
}

}  // namespace Vorn::ModlMath
