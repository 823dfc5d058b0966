// Cross-section constraints and the contact and interior checkers.

#include <algorithm>
#include <cmath>

#include "shapes/ffu_checks.h"
#include "surfaces/math/modl_math_codes.h"
#include "surfaces/math/cross_section_surfacer.h"
#include "surfaces/math/css_constraints.h"
#include "surfaces/math/surface_geom_evaluator.h"

namespace Vorn::ModlMath {

namespace css_detail {


// Constraints change the loft sections that a surface is built from, and checkers measure those
// sections against the built surface. A constraint finds or creates the section at its parameter
// through the surfacer, then lets its own Apply adjust it. A checker writes deviations and pass
// flags into the section records in ExecuteCheck. ReportCheckResult only reads those records back,
// so it has to follow ExecuteCheck to report current values.
double Range(const KnotVector& k) { return k.getEndParameter() - k.getStartParameter(); }

// Appends, largest first, each error value with the location (p, p) of its
// section parameter: values and locations stay paired entry by entry.
void ReportSorted(std::vector<double>& values, std::vector<int>& indices,
                  const std::vector<CrossSectionLoftingInfo*>& sections, std::vector<double>& errorValues,
                  std::vector<std::pair<double, double>>& errorLocations) {
  errorValues.clear();
  errorLocations.clear();
  // The sort has to reorder indices together with values, since indices[k] is what leads from
  // values[k] back to its section. The loop below runs backward over the ascending result.
  FFU_heap_sort(static_cast<int>(values.size()), values.data(), indices.data());
  for (size_t k = values.size(); k-- > 0;) {
    const double p = sections[static_cast<size_t>(indices[k])]->m_section.GetParameter();
    errorValues.push_back(values[k]);
    errorLocations.emplace_back(p, p);
  }
}

}  // namespace css_detail

using namespace css_detail;

// Returns 0 once a section has been adjusted, otherwise the code of the step that stopped it. A
// section already within SearchDistance is reused, so a constraint does not crowd a second one
// beside it.
int CSSConstraintBase::Impose() {
  if (!m_surfacer) return codes::kNoSurfacer;
  const KnotVector& t = m_surfacer->GetTemplateKnotVector();
  // A parameter outside the template's range is moved to the nearer end, so with a range of 0 to
  // 10 a constraint at 12 acts on the section at 10.
  const double a = std::clamp(GetOriginalParameter(), t.getStartParameter(), t.getEndParameter());
  CrossSectionLoftingInfo* section = m_surfacer->FindACrossSection(a, SearchDistance());
  if (!section) {
    section = m_surfacer->BuildACrossSection(a);
    if (!section) return codes::kNotFound;
    // The surfacer takes ownership only when the insertion returns 0. A refused section still
    // belongs to this method and must be deleted here.
    if (const int refused = m_surfacer->InsertACrossSection(section)) {
      delete section;
      return refused;
    }
  }
  Apply(*section);
  return 0;
}

// The distance scales with the template range: a range of 10 gives 0.001. This is far tighter than
// the knot constraints use, so a fixed section stays practically at the requested parameter.
double CSSConstraintFixedSection::SearchDistance() const { return 1e-4 * Range(m_surfacer->GetTemplateKnotVector()); }

// The knot constraints reuse a loft section within the smallest section
// span of their parameter.
double CSSConstraintCxKnot::SearchDistance() const { return m_surfacer->GetMinSectionSpan(); }

double CSSConstraintMultipleKnot::SearchDistance() const { return m_surfacer->GetMinSectionSpan(); }

void CSSConstraintCxKnot::Apply(CrossSectionLoftingInfo& section) const {
  // A spline of degree p with a knot of multiplicity m is p - m times continuously differentiable
  // there. Degree 3 with continuity 1 therefore needs multiplicity 2.
  section.m_knotMultiplicity = m_surfacer->GetTemplateKnotVector().getDegree() - m_continuity;
}

// Checks one end at the checker's single order, where 0 is position and 1 to 3 are G1 to G3. An
// end with nothing to check at that order counts as passed.
bool CSSContactChecker::CheckEnd(CrossSectionLoftingInfo& section, int end) const {
  const int k = m_order;
  const CrossSectionGeoInfo& s = section.m_section;
  // Slot k is reset only where it exists: an end of a lower order keeps the
  // results of the checks of its own orders.
  const bool hasSlot = static_cast<int>(section.m_endPassed[end].size()) > k;
  if (hasSlot) {
    section.SetEndDeviation(end, k, 0.0);
    section.SetEndPassed(end, k, true);
  }
  const CrvDGSrfPntContactConstraint& contact = s.GetContact(end);
  const std::vector<double>& t = s.GetContactTolerance(end);
  int count = 0;
  SURF_DERIVATIVES d;
  contact.AskContactDerivatives(count, d);
  // Position needs contact data and one tolerance. A higher order k needs contact order k + 1 and
  // a tolerance at index k, so G2 requires contact order 3 and at least three tolerances.
  if (k == 0 ? (count <= 0 || t.empty()) : (contact.AskOrderOfContact() < k + 1 || static_cast<int>(t.size()) <= k))
    return true;
  // The position tolerance t[0] decides for every order whether the end meets its wall; an end
  // that does not is skipped as passed. DoesContactTouchWall is false without a curve, so getting
  // past this line also guarantees the curve dereferenced next.
  if (!s.DoesContactTouchWall(end, t[0]) || !m_evaluator) return true;
  const BSplineCurve* curve = s.GetSectionCurve();
  const double u = end == 0 ? curve->getKnotVector().getStartParameter() : curve->getKnotVector().getEndParameter();
  // The surface is compared at the loft parameter, which can differ from the section parameter
  // that reports use as location.
  const double v = section.m_loftParameter;
  bool passed = true;
  double deviation = 0.0;
  if (k == 0) {
    int status = 0;
    double distance = 0.0;
    passed = m_evaluator->IsPointCloseEnoughToSurface(Math::Point3{d.point[0], d.point[1], d.point[2]}, u, v, t[0],
                                                      distance, status);
    // A failed evaluation fails the end, but its distance is unusable and is stored as 0.
    // ReportCheckResult lists only deviations above 0, so such an end shows in the result of
    // ExecuteCheck and not in the report.
    if (status != 0) {
      passed = false;
      distance = 0.0;
    }
    deviation = distance;
  } else if (k == 1) {
    passed = m_evaluator->IsContactG1ToSurface(contact, u, v, t[1], deviation);
  } else if (k == 2) {
    passed = m_evaluator->IsContactG2ToSurface(contact, u, v, t[2], deviation);
  } else {
    // The tangent stays zero when the curve gives no usable first derivative, which avoids
    // dividing by a vanishing length.
    Math::Vector3 tangent{0, 0, 0};
    std::vector<std::vector<double>> e;
    if (curve->evaluate(1, u, end, e) && e[1].size() >= 3) {
      const Math::Vector3 d1{e[1][0], e[1][1], e[1][2]};
      const double len = std::hypot(d1.x, d1.y, d1.z);
      if (len > codes::kZero) tangent = Math::Vector3{d1.x / len, d1.y / len, d1.z / len};
    }
    passed = m_evaluator->IsContactG3ToSurface(contact, tangent, u, v, t[3], deviation);
  }
  section.SetEndDeviation(end, k, deviation);
  section.SetEndPassed(end, k, passed);
  return passed;
}

bool CSSContactChecker::ExecuteCheck() {
  bool all = true;
  for (CrossSectionLoftingInfo* s : m_sections) {
    // Both ends are checked before the results are combined, so a failure at the start does not
    // leave the finish with old results.
    const bool start = CheckEnd(*s, 0);
    const bool finish = CheckEnd(*s, 1);
    all = all && start && finish;
  }
  return all;
}

void CSSContactChecker::ReportCheckResult(std::vector<double>& errorValues,
                                          std::vector<std::pair<double, double>>& errorLocations) {
  std::vector<double> values;
  std::vector<int> indices;
  for (size_t i = 0; i < m_sections.size(); ++i) {
    const CrossSectionLoftingInfo* s = m_sections[i];
    // A section gives at most one entry, its larger failing deviation: failures of 0.02 at the
    // start and 0.05 at the finish are reported once as 0.05.
    double worst = 0.0;
    for (int e = 0; e < 2; ++e)
      if (static_cast<int>(s->m_endPassed[e].size()) > m_order && !s->m_endPassed[e][static_cast<size_t>(m_order)])
        worst = std::max(worst, s->m_endDeviations[e][static_cast<size_t>(m_order)]);
    if (worst > 0) {
      values.push_back(worst);
      indices.push_back(static_cast<int>(i));
    }
  }
  ReportSorted(values, indices, m_sections, errorValues, errorLocations);
}

bool CSSInteriorChecker::CheckSection(CrossSectionLoftingInfo& section) const {
  section.m_interiorDeviation = 0.0;
  section.m_interiorPassed = true;
  const BSplineCurve* curve = section.m_section.GetSectionCurve();
  if (!curve || !m_evaluator) return true;
  const double a = curve->getKnotVector().getStartParameter(), b = curve->getKnotVector().getEndParameter();
  // Samples are taken once and kept in the section for later checks. On a curve from 0 to 1 they
  // lie at 0.25, 0.5 and 0.75, leaving the ends to the contact checker.
  if (section.m_interiorSamples.empty())
    for (int j = 1; j <= 3; ++j) {
      std::vector<std::vector<double>> e;
      if (curve->evaluate(0, a + j * (b - a) / 4, 0, e) && e[0].size() >= 3)
        section.m_interiorSamples.push_back(Math::Point3{e[0][0], e[0][1], e[0][2]});
    }
  const double t = section.m_section.GetInteriorTolerance(), v = section.m_loftParameter;
  const size_t n = section.m_interiorSamples.size();
  // The sample parameters are not stored but rebuilt from the count, so samples already present
  // must be evenly spaced and in curve order. Three samples give a quarter of the range, matching
  // the positions used above.
  const double h = (b - a) / static_cast<double>(n + 1);
  double largest = 0.0;
  bool passed = true;
  for (size_t j = 1; j <= n; ++j) {
    int status = 0;
    double distance = 0.0;
    const bool close = m_evaluator->IsPointCloseEnoughToSurface(section.m_interiorSamples[j - 1],
                                                                a + static_cast<double>(j) * h, v, t, distance, status);
    if (status != 0) {
      passed = false;
      break;
    }
    // The tolerance is the same for all samples, so one no farther away than an accepted sample
    // needs no verdict. The loop ends at the first failure, so the stored deviation is the largest
    // up to there and not necessarily of the whole section.
    if (distance > largest) {
      largest = distance;
      if (!close) {
        passed = false;
        break;
      }
    }
  }
  section.m_interiorDeviation = largest;
  section.m_interiorPassed = passed;
  return passed;
}

bool CSSInteriorChecker::ExecuteCheck() {
  bool all = true;
  // CheckSection stands first in the expression so that it runs for each section even after one
  // has failed.
  for (CrossSectionLoftingInfo* s : m_sections) all = CheckSection(*s) && all;
  return all;
}

void CSSInteriorChecker::ReportCheckResult(std::vector<double>& errorValues,
                                           std::vector<std::pair<double, double>>& errorLocations) {
  std::vector<double> values;
  std::vector<int> indices;
  for (size_t i = 0; i < m_sections.size(); ++i)
    if (!m_sections[i]->m_interiorPassed) {
      // A failed section is listed even with deviation 0, which happens when the evaluation fails
      // at the first sample.
      values.push_back(m_sections[i]->m_interiorDeviation);
      indices.push_back(static_cast<int>(i));
    }
  ReportSorted(values, indices, m_sections, errorValues, errorLocations);
}

}  // namespace Vorn::ModlMath
