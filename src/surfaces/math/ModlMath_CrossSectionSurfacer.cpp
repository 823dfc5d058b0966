// The cross-section surfacer's iteration: parameterize the loft sections,
// refine the loft knots, loft, check at the test sections and the loft
// sections, and add sections and spans where the checks fail.

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundry/error_kit.h"
#include "surfaces/math/modl_math_codes.h"
#include "surfaces/math/cross_section_internal.h"
#include "surfaces/math/cross_section_surfacer.h"
#include "surfaces/math/css_constraints.h"
#include "surfaces/math/geometry_checker_chain.h"
#include "surfaces/math/loft_surfacer.h"
#include "surfaces/math/surface_geom_evaluator.h"

namespace Vorn::ModlMath {

namespace surfacer_detail {

// Builds a lofted B-spline surface through generated cross sections, repeating parameterize,
// refine, loft, check and enrich until the checks pass or the iterations run out. The section
// records in m_sections carry both the parameter a section was generated at and the loft parameter
// it currently has. m_iterationControl carries the iteration count, the target span count and the
// error locations from one step to the next. The order within a pass matters: the fit points made
// while parameterizing steer the knot refinement, which then clears them, and the flags set by the
// checks decide which sections are added.
constexpr const char* kSurfacerSource = "ModlMath_CrossSectionSurfacer";

}  // namespace surfacer_detail

using namespace surfacer_detail;

CrossSectionSurfacer::CrossSectionSurfacer(const KnotVector& templateKnotVector, ICrossSectionGenerator* generator)
    : m_templateKnotVector(templateKnotVector),
      m_loftKnotVector(templateKnotVector),
      m_sections(templateKnotVector, generator) {}

// The result surface is only dropped here, not deleted, because the guard in BuildSurface has by
// then handed it over or deleted it.
CrossSectionSurfacer::~CrossSectionSurfacer() {
  if (m_parameterizer) m_parameterizer->ClearFitPoints();
  m_parameterizer = nullptr;
  m_refiner = nullptr;
  m_resultSurface = nullptr;
  m_loftingMap.clear();
}

CrossSectionLoftingInfo* CrossSectionSurfacer::BuildACrossSection(double parameter) const {
  return m_sections.BuildACrossSection(parameter);
}

CrossSectionLoftingInfo* CrossSectionSurfacer::FindACrossSection(double parameter, double distance) const {
  return m_sections.FindACrossSection(parameter, distance);
}

// A nonzero status leaves the record with the caller; Initialize relies on this when it deletes a
// refused end section.
int CrossSectionSurfacer::InsertACrossSection(CrossSectionLoftingInfo* record) {
  return m_sections.InsertACrossSection(record);
}

// The caller owns the returned surface. A nonzero error can still come with a surface:
// kNotConverged returns the last one built, while kFirstLoftFailed and a failed Initialize return
// null.
BSplineSurface* CrossSectionSurfacer::BuildSurface(int* error) {
  int ignored = 0;
  if (!error) error = &ignored;
  *error = 0;
  IterationControl& ic = m_iterationControl;
  ic.m_iterationCount = 0;
  if (const int status = Initialize()) {
    *error = status;
    return nullptr;
  }
  // Holds a copy of the previous pass's surface, so that a loft that fails later can still return
  // something usable.
  std::unique_ptr<BSplineSurface> fallback;
  // The surface of the iteration is the surfacer's until it is returned; an
  // error of outside code passing through takes it with it.
  struct ResultOwner {
    // Being a reference to the member, the guard follows every reassignment in the loop. Each
    // return below empties the member with std::exchange, which leaves the guard nothing to
    // delete.
    BSplineSurface*& surface;
    ~ResultOwner() { delete std::exchange(surface, nullptr); }
  } owner{m_resultSurface};
  bool converged = false;
  while (!converged) {
    // This test also serves as the early stop: UpdateForNextIteration raises the count to the
    // maximum when nothing more can be added.
    if (ic.m_iterationCount >= ic.m_maxIterations) break;
    ParameterizeCrossSections();
    RefineLoftKnotVector();
    std::vector<BSplineCurve*> curves;
    std::vector<double> influences, loftParameters, fixedParameters;
    m_sections.CollectSectionCurves(curves);
    m_sections.CollectInfluences(influences);
    m_sections.CollectLoftParameters(loftParameters, fixedParameters);
    if (m_resultSurface) {
      // The copy must be taken before the delete, as the new loft's outcome is not known yet.
      fallback = std::make_unique<BSplineSurface>(*m_resultSurface);
      delete m_resultSurface;
      m_resultSurface = nullptr;
    }
    LoftSurfacer loft;
    loft.SetAlgorithmVersion(m_algorithmVersion);
    BSplineSurface* surface = loft.BuildSurface(curves, influences, loftParameters, fixedParameters, m_loftKnotVector,
                                                m_springWeight, m_stretchWeight, m_bendWeight);
    // Counted before the result is tested, so parameterization and refinement see 0 on the first
    // pass while the assessment and the update see 1.
    ++ic.m_iterationCount;
    if (!surface) {
      // On the first pass the fallback is empty, so the member becomes null and the error is
      // kFirstLoftFailed; on later passes the previous surface is returned as not converged.
      m_resultSurface = fallback.release();
      PostProcessing();
      *error = m_resultSurface ? codes::kNotConverged : codes::kFirstLoftFailed;
      return std::exchange(owner.surface, nullptr);
    }
    m_resultSurface = surface;
    converged = AssessConvergence();
    // No update follows the last permitted loft: sections added then would never be lofted, yet
    // PostProcessing would put them in the map.
    if (!converged && ic.m_iterationCount < ic.m_maxIterations) UpdateForNextIteration();
  }
  PostProcessing();
  if (m_resultSurface && !converged) *error = codes::kNotConverged;
  return std::exchange(owner.surface, nullptr);
}

// Sets up the starting sections and the first span target. It is refused outright when the section
// at the end parameter cannot be built.
int CrossSectionSurfacer::Initialize() {
  const KnotVector& t = m_templateKnotVector;
  CrossSectionLoftingInfo* end = m_sections.BuildACrossSection(t.getEndParameter());
  if (!end) return codes::kRefused;
  if (const int status = m_sections.InsertACrossSection(end)) {
    delete end;
    return status;
  }
  // Runs before the fixed sections are counted, so that sections fixed by a constraint enter the
  // span calculation.
  ImposeConstraints();
  int s = t.getPatchCount();
  const int degree = t.getDegree(), periodic = t.isPeriodic();
  int fixed = 0;
  for (const CrossSectionLoftingInfo* r : m_sections.GetLoftSections()) fixed += r->m_fixed ? 1 : 0;
  // An open knot vector with s spans has s + degree control points, a periodic one s. What the
  // fixed sections leave over is the loft's freedom.
  const int free = periodic ? s - fixed : s + degree - fixed;
  // Adds just enough spans to leave one free control point. With s = 1, degree 3 and 5 fixed
  // sections, free is -1 and s becomes 3, giving 3 + 3 - 5 = 1.
  if (free <= 0) s = s - free + 1;
  m_iterationControl.m_targetSpanCount = std::max(s, 2);
  // At least 50 intervals, more when the target needs it: 60 spans of degree 3 give 63.
  const int intervals = std::max(50, m_iterationControl.m_targetSpanCount + degree);
  std::vector<double> parameters;
  m_sections.MakeInitialParameters(t, intervals, 10, parameters);
  int status = m_sections.InsertCrossSectionsAt(parameters);
  if (periodic) m_sections.ClosePeriodicLoft();
  std::vector<int> kinks;
  m_sections.FindKinks(0.866, kinks);
  if (!kinks.empty()) {
    const double span = m_sections.GetMinSectionSpan();
    // The minimum span is halved only while the kink sections are made and inserted. It is
    // restored below, since ChooseSplitParameters later measures its gaps against it.
    m_sections.SetMinSectionSpan(0.5 * span);
    std::vector<double> kinkParameters;
    m_sections.MakeKinkParameters(kinks, kinkParameters);
    if (!kinkParameters.empty()) {
      status = m_sections.InsertCrossSectionsAt(kinkParameters);
      // The search is repeated because the insertion changes the list that the kink indices refer
      // to; the indices found before it must not be passed to MarkFixed.
      m_sections.FindKinks(0.17, kinks);
      for (int k : kinks) m_sections.MarkFixed(k);
    }
    m_sections.SetMinSectionSpan(span);
  }
  return status;
}

void CrossSectionSurfacer::ImposeConstraints() {
  // The build goes on whatever a constraint answers; a failure is logged.
  for (ICSSConstraint* c : m_constraints)
    if (c) Error::report_and_continue(kSurfacerSource, __LINE__, [&] { return c->Impose(); });
}

// Gives every loft section a new loft parameter computed from one point on each, then moves the
// loft knots along, so that each knot keeps its relative place between the same two sections.
void CrossSectionSurfacer::ParameterizeCrossSections() {
  if (!m_parameterizer) return;
  const std::vector<CrossSectionLoftingInfo*>& loft = m_sections.GetLoftSections();
  if (loft.empty()) return;
  // Before algorithm version 90 the sections are sampled at 0; from 90 on, at the middle of the
  // first section's curve, so a range of 0 to 2 gives 1.
  double c = 0.0;
  if (m_algorithmVersion >= 90 && loft[0]->m_section.GetSectionCurve()) {
    const KnotVector& k = loft[0]->m_section.GetSectionCurve()->getKnotVector();
    c = 0.5 * (k.getStartParameter() + k.getEndParameter());
  }
  // The parameterizer may already hold points, so the results for these sections are read back
  // from this offset.
  const size_t before = m_parameterizer->GetFitPoints().size();
  for (const CrossSectionLoftingInfo* s : loft)
    if (CurveFitPnt* fp = EvaluatePointOnCrossSection(s, c)) m_parameterizer->AddFitPoint(fp);
  // Where the loft knots lie among the old loft parameters: span j and the
  // fraction within it.
  std::vector<double> L;
  for (const CrossSectionLoftingInfo* s : loft) L.push_back(s->m_loftParameter);
  std::vector<double> knots;
  m_loftKnotVector.copyKnotVector(knots);
  std::vector<std::pair<int, double>> located(knots.size(), {-1, 0.0});
  // Knots ascend, so the search for each one resumes in the span where the previous one was found.
  size_t from = 0;
  // Spans are half open and spans of zero length are skipped. A knot outside them, such as one
  // equal to the last loft parameter, keeps the index -1 and is not moved.
  for (size_t i = 0; i < knots.size(); ++i)
    for (size_t j = from; j + 1 < L.size(); ++j)
      if (std::fabs(L[j + 1] - L[j]) > codes::kZero && L[j] <= knots[i] && knots[i] < L[j + 1]) {
        located[i] = {static_cast<int>(j), (knots[i] - L[j]) / (L[j + 1] - L[j])};
        from = j;
        break;
      }
  // The old loft parameters had to be captured in L and located before this reset.
  m_sections.ResetLoftParameters();
  m_parameterizer->Parameterize(m_templateKnotVector.getStartParameter(), m_templateKnotVector.getEndParameter(),
                                m_iterationControl.m_iterationCount, nullptr);
  const std::vector<CurveFitPnt*>& points = m_parameterizer->GetFitPoints();
  // If a section yielded no point, points and sections can no longer be paired by position. The
  // reset parameters then stand and the knots stay where they were.
  if (points.size() - before != loft.size()) return;
  for (size_t i = 0; i < loft.size(); ++i) m_sections.SetLoftParameter(static_cast<int>(i), points[before + i]->m_parameter);
  std::vector<double> Lnew;
  for (const CrossSectionLoftingInfo* s : loft) Lnew.push_back(s->m_loftParameter);
  for (size_t i = 0; i < knots.size(); ++i) {
    const int j = located[i].first;
    if (j < 0) continue;
    const size_t k = static_cast<size_t>(j);
    // A knot at 3 between sections at 2 and 4 has the fraction 0.5; if those sections move to 2
    // and 6, the knot moves to 4.
    knots[i] = Lnew[k] + located[i].second * (Lnew[k + 1] - Lnew[k]);
  }
  m_loftKnotVector.setKnotVector(knots);
}

// Returns a new fit point that the caller must pass on or free, or null when there is no curve or
// the evaluation fails.
CurveFitPnt* CrossSectionSurfacer::EvaluatePointOnCrossSection(const CrossSectionLoftingInfo* section, double x) const {
  if (!section || !section->m_section.GetSectionCurve()) return nullptr;
  const BSplineCurve* curve = section->m_section.GetSectionCurve();
  const KnotVector& k = curve->getKnotVector();
  std::vector<double> point;
  // Within kZero of either end the end control point is taken directly and no evaluation is
  // needed.
  if (std::fabs(x - k.getStartParameter()) <= codes::kZero) {
    point = curve->getControlPoint(0);
  } else if (std::fabs(x - k.getEndParameter()) <= codes::kZero) {
    point = curve->getControlPoint(curve->getNumCp() - 1);
  } else {
    std::vector<std::vector<double>> e;
    if (!curve->evaluate(0, x, 0, e)) return nullptr;
    point = e[0];
  }
  auto* fp = new CurveFitPnt(point);
  fp->SetKnotMultiplicity(section->m_knotMultiplicity);
  RecordErrorInfoInFitPointData(section, fp);
  return fp;
}

void CrossSectionSurfacer::RecordErrorInfoInFitPointData(const CrossSectionLoftingInfo* section,
                                                         CurveFitPnt* point) const {
  RecordSectionErrorsInFitPoint(*section, *point);
}

// Brings the loft knots up to the target span count, then clears the fit points so the next pass
// starts with its own.
void CrossSectionSurfacer::RefineLoftKnotVector() {
  IterationControl& ic = m_iterationControl;
  if (m_refiner) {
    static const std::vector<CurveFitPnt*> none;
    const std::vector<CurveFitPnt*>& points = m_parameterizer ? m_parameterizer->GetFitPoints() : none;
    std::unique_ptr<KnotVector> refined;
    if (m_algorithmVersion < 90) {
      refined.reset(RefineLoftKnotVectorLegacy());
    } else {
      // The refiner is asked only for the difference: a target of 8 with 5 spans present requests
      // 3.
      refined.reset(m_refiner->RefineKnotVector(ic.m_iterationCount, m_loftKnotVector, 0,
                                                ic.m_targetSpanCount - m_loftKnotVector.getPatchCount(), points));
      // The refiner may deliver fewer spans than requested, so the rest is sought with the help of
      // the test sections.
      if (refined && refined->getPatchCount() < ic.m_targetSpanCount) {
        std::unique_ptr<KnotVector> further(
            FurtherRefineLoftKnotVector(*refined, ic.m_targetSpanCount - refined->getPatchCount()));
        if (further) refined = std::move(further);
      }
    }
    if (refined) {
      // The target follows the count actually reached, so the next growth step starts from the
      // real knots.
      ic.m_targetSpanCount = refined->getPatchCount();
      AdoptRefinedLoftKnots(m_templateKnotVector, *refined, m_loftKnotVector);
    }
  }
  if (m_parameterizer) m_parameterizer->ClearFitPoints();
}

KnotVector* CrossSectionSurfacer::RefineLoftKnotVectorLegacy() {
  IterationControl& ic = m_iterationControl;
  static const std::vector<CurveFitPnt*> none;
  std::vector<double> locations;
  // Only the first value of each pair lies in the loft direction, which is where these knots are
  // placed.
  for (const auto& l : ic.m_errorLocations) locations.push_back(l.first);
  return RefineLoftKnotsAtLocations(ic.m_iterationCount, m_templateKnotVector, ic.m_targetSpanCount, m_loftKnotVector,
                                    m_parameterizer ? m_parameterizer->GetFitPoints() : none, locations);
}

// Adds knots guided by the errors at the test sections instead of the loft sections. The caller
// owns the result.
KnotVector* CrossSectionSurfacer::FurtherRefineLoftKnotVector(KnotVector& knots, int count) {
  // The points are freed here on return; the refiners get plain pointers to them.
  std::vector<std::unique_ptr<CurveFitPnt>> owned;
  std::vector<CurveFitPnt*> points;
  for (const CrossSectionLoftingInfo* t : m_sections.GetTestSections())
    if (CurveFitPnt* fp = EvaluatePointOnCrossSection(t, 0.0)) {
      fp->m_parameter = t->m_loftParameter;
      owned.emplace_back(fp);
      points.push_back(fp);
    }
  const int iteration = m_iterationControl.m_iterationCount;
  LoftKnotVectorRefinerErrorLocations byErrors(0.005 * (knots.getEndParameter() - knots.getStartParameter()), 1);
  KnotVector* result = byErrors.RefineKnotVector(iteration, knots, 0, count, points);
  // When the size is not exactly the old size plus count, one more knot is requested from the
  // largest-span refiner, whatever the shortfall.
  if (result && result->getSize() != knots.getSize() + count) {
    LoftKnotVectorRefinerLargestSpan largest;
    if (KnotVector* more = largest.RefineKnotVector(iteration, *result, 0, 1, points)) {
      delete result;
      result = more;
    }
  }
  return result;
}

// Checks the test sections first and the loft sections only when all tests pass. On failure it
// leaves m_refine flags on the test sections that should join the loft.
bool CrossSectionSurfacer::AssessConvergence() {
  m_sections.ResetCheckResults();
  m_sections.BuildTestSections();
  SurfaceGeomEvaluator evaluator(m_resultSurface);
  IterationControl& ic = m_iterationControl;
  const std::vector<CrossSectionLoftingInfo*>& tests = m_sections.GetTestSections();
  CheckGeometryForCrossSections(tests, &evaluator, ic.m_errorValues, ic.m_errorLocations);
  bool anyFailed = false;
  for (CrossSectionLoftingInfo* t : tests) {
    if (t->Passes())
      t->m_refine = false;
    else
      anyFailed = true;
  }
  // Failing test sections already show where to add, so the loft sections need no check in this
  // pass.
  if (anyFailed) return false;
  // Local outputs keep the loft check from overwriting the test sections' error locations, which
  // ChooseSplitParameters reads.
  std::vector<double> values;
  std::vector<std::pair<double, double>> locations;
  const std::vector<CrossSectionLoftingInfo*>& loft = m_sections.GetLoftSections();
  CheckGeometryForCrossSections(loft, &evaluator, values, locations);
  bool converged = true;
  size_t walk = 0;
  CrossSectionLoftingInfo* passedOver = nullptr;
  for (const CrossSectionLoftingInfo* s : loft) {
    if (s->Passes()) continue;
    converged = false;
    // Both lists must ascend by parameter. For a failing loft section at 0.5 and tests at 0.25 and
    // 0.75, the walk stops at 0.75 and both tests are flagged as its neighbours.
    while (walk < tests.size() && tests[walk]->m_section.GetParameter() < s->m_section.GetParameter())
      passedOver = tests[walk++];
    if (walk < tests.size()) tests[walk]->m_refine = true;
    if (passedOver) passedOver->m_refine = true;
  }
  return converged;
}

// An empty list returns at once and leaves both output vectors as they were.
void CrossSectionSurfacer::CheckGeometryForCrossSections(const std::vector<CrossSectionLoftingInfo*>& sections,
                                                         SurfaceGeomEvaluator* evaluator,
                                                         std::vector<double>& errorValues,
                                                         std::vector<std::pair<double, double>>& errorLocations) {
  if (sections.empty()) return;
  // The first section's order of contact decides the checks for the whole list: G2 joins from 3
  // and G3 from 4.
  const int m = sections[0]->m_section.GetMaxOrderOfContact();
  GeometryCheckerChain chain;
  CSSG0Checker g0(sections, evaluator);
  CSSInteriorChecker interior(sections, evaluator);
  CSSG1Checker g1(sections, evaluator);
  CSSG2Checker g2(sections, evaluator);
  CSSG3Checker g3(sections, evaluator);
  // The chain is given addresses of local checkers, so running it and collecting its results must
  // both happen in this function.
  chain.PushBack(&g0);
  chain.PushBack(&interior);
  chain.PushBack(&g1);
  if (m >= 3) chain.PushBack(&g2);
  if (m >= 4) chain.PushBack(&g3);
  chain.ExecuteCheck();
  chain.ReportCheckResult(errorValues, errorLocations);
}

void CrossSectionSurfacer::UpdateForNextIteration() {
  IterationControl& ic = m_iterationControl;
  const int flagged = m_sections.CountFlaggedTestSections();
  const int loftCount = static_cast<int>(m_sections.GetLoftSections().size());
  const int degree = m_loftKnotVector.getDegree();
  // Nothing is flagged or pending, so new places must be found, but only if the sections can carry
  // more spans: 10 sections of degree 3 support 7.
  if (flagged == 0 && m_sections.GetPendingParameters().empty()) {
    if (ic.m_targetSpanCount >= loftCount - degree) {
      // Ends the loop in BuildSurface, which then returns the current surface as not converged.
      ic.m_iterationCount = ic.m_maxIterations;
      return;
    }
    ChooseSplitParameters();
  }
  // Growth speeds up by thirds of the limit: with 9 iterations the step is 1 up to the third, 2 up
  // to the sixth and 3 after that.
  const int growth = ic.m_iterationCount > 2 * ic.m_maxIterations / 3 ? 3 : ic.m_iterationCount > ic.m_maxIterations / 3 ? 2 : 1;
  // The cap keeps control points from outnumbering sections. With 10 loft sections, 2 flagged and
  // degree 3 it is 9; flagged sections are added separately because they are promoted only below.
  ic.m_targetSpanCount = std::min(ic.m_targetSpanCount + growth, flagged + loftCount - degree);
  m_sections.PromoteFlaggedTestSections();
  m_sections.InsertCrossSectionsAt(m_sections.GetPendingParameters());
}

void CrossSectionSurfacer::ChooseSplitParameters() {
  const std::vector<CrossSectionLoftingInfo*>& loft = m_sections.GetLoftSections();
  std::vector<double> candidates;
  for (size_t i = 1; i < loft.size(); ++i) {
    const double lo = loft[i - 1]->m_section.GetParameter(), hi = loft[i]->m_section.GetParameter();
    // A gap qualifies only if both halves keep the minimum span: 0.2 to 0.6 offers 0.4 when that
    // span is at most 0.2.
    if (0.5 * (hi - lo) >= m_sections.GetMinSectionSpan()) candidates.push_back(0.5 * (lo + hi));
  }
  const auto& locations = m_iterationControl.m_errorLocations;
  // Goes from the last error location to the first; each takes the nearest midpoint left, and
  // erasing it prevents the same place from being chosen twice.
  for (size_t k = locations.size(); k-- > 0 && !candidates.empty();) {
    const double x = locations[k].first;
    size_t best = 0;
    for (size_t c = 1; c < candidates.size(); ++c)
      if (std::fabs(candidates[c] - x) < std::fabs(candidates[best] - x)) best = c;
    m_sections.GetPendingParameters().push_back(candidates[best]);
    candidates.erase(candidates.begin() + static_cast<long>(best));
  }
}

void CrossSectionSurfacer::PostProcessing() { PopulateLoftingParameterizationMap(); }

void CrossSectionSurfacer::PopulateLoftingParameterizationMap() {
  // Records which loft parameter each section's own parameter ended up with, so it has to run
  // after the last parameterization.
  for (const CrossSectionLoftingInfo* s : m_sections.GetLoftSections())
    m_loftingMap.emplace(s->m_section.GetParameter(), s->m_loftParameter);
}

}  // namespace Vorn::ModlMath
