// The legacy cross-section surfacer's iteration: sections from the
// callback, parameterization, loft knot refinement, the loft and its kernel
// copy, the section updates and the minimum-radius check.

#include <algorithm>
#include <cmath>
#include <memory>

#include "curves/fit/tq_curve_factory.h"
#include "docutil/crv_props.h"
#include "foundry/holders.h"
#include "numerics/scale.h"
#include "reckon/bcurve_ops.h"
#include "reckon/curve.h"
#include "surfaces/math/ModlSurface_SurfaceFactories.h"
#include "surfaces/math/cross_section_internal.h"
#include "surfaces/math/cross_section_surfacer_legacy.h"
#include "surfaces/math/loft_surfacer.h"
#include "vxengine/vx_owners.h"

namespace Vorn::ModlMath {

namespace legacy {

// Lofts a B-spline surface through sections supplied by a callback, repeating parameterization,
// knot refinement, lofting and assessment until the surface converges, an update fails or the
// iterations run out. The surfacer owns its loft and test section records and moves flagged test
// sections into the loft list, which is kept ascending by parameter. Each new surface gets a
// kernel copy that lives only as long as the build. The previous surface also feeds the next
// parameterization, so it may be deleted only after that step.
constexpr int kStatusRefused = 2;
constexpr int kStatusIterations = -1;
constexpr int kStatusLoftFailed = -2;

// The parameter a section was generated at, which orders the loft list and never changes here,
// unlike m_loftParameter.
double ParameterOf(const CrossSectionLoftingInfo* r) { return r->m_section.GetParameter(); }

}  // namespace legacy

CrossSectionSurfacerLegacy::CrossSectionSurfacerLegacy(const KnotVector& templateKnotVector,
                                                       const std::pair<double, double>* contactRanges,
                                                       const std::vector<double>& fixedParameters,
                                                       SectionCallback callback)
    : m_templateKnotVector(templateKnotVector),
      m_fixedParameters(fixedParameters),
      m_callback(std::move(callback)),
      m_loftKnotVector(templateKnotVector) {
  // A null pointer leaves the member's initial ranges in place; otherwise it must point to two
  // pairs.
  if (contactRanges) {
    m_contactRanges[0] = contactRanges[0];
    m_contactRanges[1] = contactRanges[1];
  }
}

// Both lists own their records. Promotion moves a pointer from one list to the other, so no record
// is deleted twice.
CrossSectionSurfacerLegacy::~CrossSectionSurfacerLegacy() {
  for (CrossSectionLoftingInfo* r : m_loftSections) delete r;
  for (CrossSectionLoftingInfo* r : m_testSections) delete r;
  if (m_parameterizer) m_parameterizer->ClearFitPoints();
  DeleteScratchEntity(std::exchange(m_resultVXSurface, 0));
  m_parameterizer = nullptr;
  m_refiner = nullptr;
  m_resultSurface = nullptr;
}

// The caller owns the returned surface. The status is 0 on convergence, -1 with the last surface
// when the iterations run out, and -2 with null when a loft fails.
BSplineSurface* CrossSectionSurfacerLegacy::BuildSurface(int* status) {
  int ignored = 0;
  if (!status) status = &ignored;
  *status = 0;
  m_iterationCount = 0;
  // The surface and its kernel copy are the surfacer's until the surface
  // is returned; the kernel copy goes in every case, and an error of
  // outside code passing through takes the surface with it.
  struct ResultOwner {
    // Both members are held by reference, so the guard acts on their values at exit: returning the
    // surface empties the first, while the kernel copy is still there to be deleted.
    BSplineSurface*& surface;
    int& kernelCopy;
    ~ResultOwner() {
      delete std::exchange(surface, nullptr);
      DeleteScratchEntity(std::exchange(kernelCopy, 0));
    }
  } owner{m_resultSurface, m_resultVXSurface};
  if (const int initial = InitializeCrossSections()) {
    *status = initial;
    return nullptr;
  }
  for (;;) {
    // Reports a failure of UpdateSections from the previous pass, together with the surface that
    // pass produced.
    if (*status != 0) return std::exchange(m_resultSurface, nullptr);
    if (m_iterationCount >= m_maxIterations) {
      *status = legacy::kStatusIterations;
      return std::exchange(m_resultSurface, nullptr);
    }
    // Must come before the old surface is deleted below, because it takes an iso curve from it.
    ParameterizeCrossSections();
    RefineLoftKnotVector();
    std::vector<BSplineCurve*> curves;
    std::vector<double> influences, loftParameters;
    GetAllSectionCurves(curves);
    GetAllInfluences(influences);
    GetLoftParameters(loftParameters);
    if (m_resultSurface) {
      delete std::exchange(m_resultSurface, nullptr);
      // With the surface member now null, this call only deletes the kernel copy.
      UpdateResultVXSurface();
    }
    const LoftSurfacer loft;
    BSplineSurface* surface =
        loft.BuildSurface(curves, influences, loftParameters, m_interpolationParameters, m_loftKnotVector, 1.0, 1e-11,
                          1e-11);
    ++m_iterationCount;
    // The previous surface is already gone, so a failed loft returns nothing, even on a later
    // pass.
    if (!surface) {
      *status = legacy::kStatusLoftFailed;
      return nullptr;
    }
    // The member must be set before the kernel copy is made, since UpdateResultVXSurface reads it
    // from there.
    SetResultSurface(surface);
    UpdateResultVXSurface();
    const bool converged = AssessConvergence();
    // The radius check is made only for a surface that will be returned. On the last pass no
    // sections are added, and the loop's limit test then returns the surface with -1.
    if (converged || m_iterationCount == m_maxIterations)
      CheckMinRadiusCondition();
    else
      *status = UpdateSections();
    if (converged) return std::exchange(m_resultSurface, nullptr);
  }
}

void CrossSectionSurfacerLegacy::UpdateResultVXSurface() {
  DeleteScratchEntity(std::exchange(m_resultVXSurface, 0));
  if (m_resultSurface) m_resultVXSurface = ModlSurface::VXBsplineSurfaceFactory().CreateAbsBsplineSurface(m_resultSurface);
}

// The callback's section is freed here once the record has been built from it. The caller owns the
// record, or gets null when there is no callback, no section or no curve.
CrossSectionLoftingInfo* CrossSectionSurfacerLegacy::MakeRecord(double parameter) const {
  std::unique_ptr<CrossSectionGeoInfo> section(m_callback ? m_callback(parameter) : nullptr);
  if (!section || !section->GetSectionCurve()) return nullptr;
  return new CrossSectionLoftingInfo(*section);
}

int CrossSectionSurfacerLegacy::InitializeCrossSections() {
  const KnotVector& t = m_templateKnotVector;
  CrossSectionLoftingInfo* end = MakeRecord(t.getEndParameter());
  if (!end) return legacy::kStatusRefused;
  // The end section is appended directly because the insertion only places a section in front of
  // an existing one with a larger parameter.
  m_loftSections.push_back(end);
  m_pendingParameters = m_fixedParameters;
  // The status is ignored on purpose: with no fixed parameters nothing is inserted, which that
  // function reports as a refusal.
  InsertCrossSectionsGivenLocations();
  m_pendingParameters.clear();
  const int p = t.getDegree();
  // Spans from the knot count, for simple inner knots: 11 knots of degree 3 give 4.
  const int s = t.getSize() - 2 * p - 1;
  const int a = static_cast<int>(m_fixedParameters.size());
  const int free = t.isPeriodic() ? s - a : s + p - a;
  // Raises the span count until one control point is free of the fixed sections, and to at least
  // 2. With s = 1, p = 3 and 5 fixed, free is -1 and the target is 3.
  m_targetSpanCount = std::max(free > 0 ? s : s - free + 1, 2);
  const int n = std::max(40, m_targetSpanCount + p);
  const double t0 = t.getStartParameter(), t1 = t.getEndParameter();
  // Stops one step short of the end, where a section already exists: 40 steps over 0 to 1 run from
  // 0 to 0.975.
  for (int i = 0; i < n; ++i) m_pendingParameters.push_back(t0 + i * (t1 - t0) / n);
  const int status = InsertCrossSectionsGivenLocations();
  m_pendingParameters.clear();
  return status;
}

int CrossSectionSurfacerLegacy::InsertCrossSectionsGivenLocations() {
  if (m_loftSections.empty()) return legacy::kStatusRefused;
  // Sorting lets each search start where the last insertion ended.
  std::sort(m_pendingParameters.data(), m_pendingParameters.data() + m_pendingParameters.size());
  const double tolerance = m_templateKnotVector.getDefaultKnotTol();
  const size_t before = m_loftSections.size();
  size_t scan = 0;
  for (const double b : m_pendingParameters) {
    for (size_t i = scan; i < m_loftSections.size(); ++i) {
      const double q = legacy::ParameterOf(m_loftSections[i]);
      // A parameter within the knot tolerance of an existing section is dropped, so the callback
      // is not asked for it.
      if (std::fabs(b - q) <= tolerance) break;
      if (b > q) continue;
      CrossSectionLoftingInfo* made = MakeRecord(b);
      if (!made) continue;
      m_loftSections.insert(m_loftSections.begin() + static_cast<long>(i), made);
      // Skips the new record: inserting 0.4 between 0 and 1 puts it at index 1, and the next
      // search starts at index 2, the section at 1.
      scan = i + 1;
      break;
    }
  }
  // One insertion is enough for success; parameters that were skipped are not reported.
  return m_loftSections.size() > before ? 0 : legacy::kStatusRefused;
}

// Moves flagged test sections into the loft list without asking the callback again. The forward
// scan expects the test list to ascend by parameter.
int CrossSectionSurfacerLegacy::InsertCrossSectionsGivenSections() {
  if (m_loftSections.empty()) return legacy::kStatusRefused;
  const double tolerance = m_templateKnotVector.getDefaultKnotTol();
  const size_t before = m_loftSections.size();
  size_t scan = 0;
  for (size_t ti = 0; ti < m_testSections.size();) {
    CrossSectionLoftingInfo* test = m_testSections[ti];
    bool moved = false;
    if (test->m_refine) {
      for (size_t i = scan; i < m_loftSections.size(); ++i) {
        const double q = legacy::ParameterOf(m_loftSections[i]);
        // A test section that coincides with a loft section stays in the test list.
        if (std::fabs(legacy::ParameterOf(test) - q) <= tolerance) break;
        if (q <= legacy::ParameterOf(test)) continue;
        m_loftSections.insert(m_loftSections.begin() + static_cast<long>(i), test);
        m_testSections.erase(m_testSections.begin() + static_cast<long>(ti));
        scan = i + 1;
        moved = true;
        break;
      }
    }
    // After a move the erase has already brought the next test section to this index, so it
    // advances only when nothing moved.
    if (!moved) ++ti;
  }
  return m_loftSections.size() > before ? 0 : legacy::kStatusRefused;
}

int CrossSectionSurfacerLegacy::UpdateSections() {
  int promoted = 0, inserted = 0;
  if (m_flaggedTestSections > 0) {
    promoted = InsertCrossSectionsGivenSections();
    m_flaggedTestSections = 0;
  }
  if (!m_pendingParameters.empty()) {
    inserted = InsertCrossSectionsGivenLocations();
    m_pendingParameters.clear();
  }
  // Refused only if both sources were tried and neither added a section. A source with nothing to
  // offer keeps its 0, so a failed promotion alone does not stop the build.
  return promoted != 0 && inserted != 0 ? legacy::kStatusRefused : 0;
}

// Undoes the previous pass: the fixed parameters were replaced by loft parameters there and must
// be section parameters again before they can be matched.
void CrossSectionSurfacerLegacy::ResetLoftParameters() {
  for (CrossSectionLoftingInfo* r : m_loftSections) r->m_loftParameter = legacy::ParameterOf(r);
  m_interpolationParameters = m_fixedParameters;
}

void CrossSectionSurfacerLegacy::ParameterizeCrossSections() {
  if (!m_parameterizer) return;
  ResetLoftParameters();
  const size_t before = m_parameterizer->GetFitPoints().size();
  size_t made = 0;
  for (const CrossSectionLoftingInfo* r : m_loftSections) {
    const BSplineCurve* curve = r->m_section.GetSectionCurve();
    if (!curve || curve->getNumCp() < 1) continue;
    // Each section is represented by its first control point alone.
    auto* point = new CurveFitPnt(curve->getControlPoint(0));
    RecordErrorInfoInFitPointData(r, point);
    m_parameterizer->AddFitPoint(point);
    ++made;
  }
  // The iso curve of the previous surface is passed along as well; on the first pass there is no
  // surface and the pointer is null.
  std::unique_ptr<BSplineCurve> iso(m_resultSurface ? m_resultSurface->makeUIsoParams(0.0) : nullptr);
  m_parameterizer->Parameterize(m_templateKnotVector.getStartParameter(), m_templateKnotVector.getEndParameter(),
                                m_iterationCount, iso.get());
  const std::vector<CurveFitPnt*>& points = m_parameterizer->GetFitPoints();
  // Results are matched to sections by position, so if a section was skipped the reset parameters
  // are kept.
  if (made != m_loftSections.size() || points.size() != before + made) return;
  for (size_t i = 0; i < made; ++i) m_loftSections[i]->m_loftParameter = points[before + i]->m_parameter;
  // A fixed section is interpolated at its own loft parameter.
  const double tolerance = EQ_ask_number_tolerance();
  // A fixed section at 0.5 whose loft parameter became 0.47 must be interpolated at 0.47. The
  // break is needed because the rewritten value could otherwise match a second section.
  for (double& x : m_interpolationParameters)
    for (const CrossSectionLoftingInfo* r : m_loftSections)
      if (std::fabs(x - legacy::ParameterOf(r)) <= tolerance) {
        x = r->m_loftParameter;
        break;
      }
}

void CrossSectionSurfacerLegacy::RefineLoftKnotVector() {
  static const std::vector<CurveFitPnt*> none;
  const std::vector<CurveFitPnt*>& points = m_parameterizer ? m_parameterizer->GetFitPoints() : none;
  // The count passed to the refiner is the target less the present spans: for a target of 6,
  // degree 3 and 11 knots it is 6 + 6 - 11 + 1 = 2.
  if (m_refiner) {
    std::unique_ptr<KnotVector> refined;
    if (m_algorithmVersion < 90)
      refined.reset(RefineLoftKnotVectorLegacy());
    else
      refined.reset(m_refiner->RefineKnotVector(
          m_iterationCount, m_loftKnotVector, 0,
          m_targetSpanCount + 2 * m_loftKnotVector.getDegree() - m_loftKnotVector.getSize() + 1, points));
    if (refined) AdoptRefinedLoftKnots(m_templateKnotVector, *refined, m_loftKnotVector);
  }
  // Cleared even without a refiner, or the points would pile up from pass to pass.
  if (m_parameterizer) m_parameterizer->ClearFitPoints();
}

KnotVector* CrossSectionSurfacerLegacy::RefineLoftKnotVectorLegacy() {
  static const std::vector<CurveFitPnt*> none;
  return RefineLoftKnotsAtLocations(m_iterationCount, m_templateKnotVector, m_targetSpanCount, m_loftKnotVector,
                                    m_parameterizer ? m_parameterizer->GetFitPoints() : none, m_errorLocations);
}

// Curves, influences and loft parameters are collected in the same section order, so one index
// means one section in all three. The curves still belong to their records.
void CrossSectionSurfacerLegacy::GetAllSectionCurves(std::vector<BSplineCurve*>& curves) const {
  curves.clear();
  for (const CrossSectionLoftingInfo* r : m_loftSections) curves.push_back(r->m_section.GetSectionCurve());
}

void CrossSectionSurfacerLegacy::GetAllInfluences(std::vector<double>& influences) const {
  influences.clear();
  for (const CrossSectionLoftingInfo* r : m_loftSections) influences.push_back(r->m_influence);
}

void CrossSectionSurfacerLegacy::GetLoftParameters(std::vector<double>& loftParameters) const {
  loftParameters.clear();
  for (const CrossSectionLoftingInfo* r : m_loftSections) loftParameters.push_back(r->m_loftParameter);
}

// Raises the target span count for the next loft and, when neither flags nor pending parameters
// exist, looks for places to split.
void CrossSectionSurfacerLegacy::IncreaseComplexity() {
  const int n = static_cast<int>(m_loftSections.size());
  const int degree = m_loftKnotVector.getDegree();
  const int c = m_flaggedTestSections;
  if (c == 0 && m_pendingParameters.empty()) {
    if (m_targetSpanCount < n - degree) {
      FindInsertLocationsClosestToErrorLocations();
      // No gap can be split, so at most two more iterations are left: with a limit of 20, a count
      // of 5 becomes 18 and a count of 19 stays.
      if (m_pendingParameters.empty())
        m_iterationCount = m_maxIterations - std::min(m_maxIterations - m_iterationCount, 2);
    } else {
      // The sections cannot support more spans, so the count goes to the limit and the loop ends.
      m_iterationCount = m_maxIterations;
    }
  }
  // Read after the count may have been moved above, so the step below follows the new value.
  const int k = m_iterationCount;
  const double share = m_testSections.empty() ? 0.0 : static_cast<double>(c) / static_cast<double>(m_testSections.size());
  // The first two steps follow the share of flagged tests: 2 of 4 gives floor(2.5) = 2, then 5.
  // Later steps equal the iteration count and double past half the limit: with a limit of 10,
  // iteration 4 adds 4 and iteration 6 adds 12.
  int d = 0;
  if (!m_testSections.empty()) {
    if (k == 1)
      d = static_cast<int>(std::floor(share * 5.0));
    else if (k == 2)
      d = static_cast<int>(std::floor(share * 10.0));
    else if (k > m_maxIterations * 0.5)
      d = 2 * k;
    else
      d = k;
  }
  // Capped by the sections the next loft can have: 10 present, 2 pending and 1 flagged with degree
  // 3 allow 10 spans.
  m_targetSpanCount =
      std::min(m_targetSpanCount + d, n + static_cast<int>(m_pendingParameters.size()) + c - degree);
}

void CrossSectionSurfacerLegacy::FindInsertLocationsClosestToErrorLocations() {
  if (m_errorLocations.empty()) return;
  // The minimum gap scales with the parameter range: a factor of 0.01 over a range of 2 gives
  // 0.02.
  const double span = m_minSectionSpanFactor * RangeLength();
  std::vector<double> candidates;
  for (size_t i = 1; i < m_loftSections.size(); ++i) {
    const double lo = legacy::ParameterOf(m_loftSections[i - 1]), hi = legacy::ParameterOf(m_loftSections[i]);
    if (0.5 * (hi - lo) >= span) candidates.push_back(0.5 * (lo + hi));
  }
  for (const double x : m_errorLocations) {
    if (candidates.empty()) break;
    size_t best = candidates.size();
    // Starts at the full range length, so an error location at least that far from every midpoint
    // selects none and is skipped.
    double nearest = RangeLength();
    for (size_t c = 0; c < candidates.size(); ++c)
      if (std::fabs(candidates[c] - x) < nearest) {
        nearest = std::fabs(candidates[c] - x);
        best = c;
      }
    if (best == candidates.size()) continue;
    m_pendingParameters.push_back(candidates[best]);
    // Removing the chosen midpoint sends the next error location to a different gap.
    candidates.erase(candidates.begin() + static_cast<long>(best));
  }
}

void CrossSectionSurfacerLegacy::CheckMinRadiusCondition() {
  // A threshold of about zero switches the check off and discards earlier findings; it also keeps
  // the reciprocal below from dividing by zero.
  if (std::fabs(m_minRadiusThreshold) <= EQ_ask_length_tolerance()) {
    m_minRadiusPoints.clear();
    m_minRadiusRadii.clear();
    return;
  }
  // The radius limit becomes a curvature limit: a threshold of 2 gives 0.5, and the added
  // tolerance lets a radius of exactly 2 pass.
  const double limit = 1.0 / m_minRadiusThreshold + EQ_ask_number_tolerance();
  for (const CrossSectionLoftingInfo* r : m_loftSections) {
    const BSplineCurve* curve = r->m_section.GetSectionCurve();
    if (!curve) continue;
    BCurveData data(ModlCurve::TQBsplineCurveFactory().CreateAbsBsplineCurve(curve));
    if (!data) continue;
    // The record takes the data over.
    const CurveRecord record(ev09p1(data.get()));
    if (!record) continue;
    // Released only once the record is known to exist. Before that a failure must leave the data
    // with its holder, and afterwards keeping it there would free it twice.
    data.release();
    const double none[3] = {0.0, 0.0, 0.0};
    int count = 0;
    PoolArray<CRVANL_peak_s> peaks;
    // A section whose peak search fails or finds no peak is passed over without a finding.
    if (CRVANL_calc_peak_pts(record.get(), 0, none, 100, &count, peaks.out()) != 0 || count < 1) continue;
    const CRVANL_peak_s* top = peaks.get();
    for (int i = 1; i < count; ++i)
      if (peaks.get()[i].curvature > top->curvature) top = peaks.get() + i;
    // At most one point per section is reported, the one of greatest curvature: 0.8 is stored as a
    // radius of 1.25. Points and radii are pushed together, so their indices match.
    if (top->curvature > limit) {
      m_minRadiusPoints.push_back(Math::Point3{top->point[0], top->point[1], top->point[2]});
      m_minRadiusRadii.push_back(1.0 / top->curvature);
    }
  }
}

}  // namespace Vorn::ModlMath
