// Cross sections and the surfacers' records of them.

#include <algorithm>
#include <cmath>

#include "surfaces/math/cross_section.h"
#include "splinework/loft_knots.h"
#include "surfaces/math/cross_section_internal.h"

namespace Vorn::ModlMath {

// Keeps a section's curve with the contact and tolerances of its two ends, and keeps check results
// in a lofting record around it. The section owns the curve passed in and deletes it.
// SizeEndResults must give the record its slots before end results can be stored, because the
// setters ignore an end without slots. The functions at the end copy failed results into fit
// points and produce or adopt refined loft knots.
CrossSectionGeoInfo::CrossSectionGeoInfo(BSplineCurve* curve, double parameter,
                                         const CrvDGSrfPntContactConstraint contacts[2],
                                         const std::vector<double> tolerances[2], double interiorTolerance)
    : m_curve(curve),
      m_parameter(parameter),
      m_interiorTolerance(interiorTolerance),
      m_contacts{contacts[0], contacts[1]},
      m_tolerances{tolerances[0], tolerances[1]} {}

// The curve is cloned because each section deletes its own; sharing the pointer would free it
// twice.
CrossSectionGeoInfo::CrossSectionGeoInfo(const CrossSectionGeoInfo& other)
    : m_curve(other.m_curve ? new BSplineCurve(*other.m_curve) : nullptr),
      m_parameter(other.m_parameter),
      m_interiorTolerance(other.m_interiorTolerance),
      m_contacts{other.m_contacts[0], other.m_contacts[1]},
      m_tolerances{other.m_tolerances[0], other.m_tolerances[1]} {}

CrossSectionGeoInfo::~CrossSectionGeoInfo() { delete m_curve; }

int CrossSectionGeoInfo::GetMaxOrderOfContact() const {
  return std::max(m_contacts[0].AskOrderOfContact(), m_contacts[1].AskOrderOfContact());
}

// Tells whether the curve's end lies on the contact point within the tolerance. A missing curve, a
// failed evaluation or a pole with fewer than three coordinates counts as not touching.
bool CrossSectionGeoInfo::DoesContactTouchWall(int end, double tolerance) const {
  if (!m_curve) return false;
  const int e = std::clamp(end, 0, 1);
  int count = 0;
  SURF_DERIVATIVES d;
  m_contacts[e].AskContactDerivatives(count, d);
  const KnotVector& kv = m_curve->getKnotVector();
  // A clamped end is its end pole; any other end is evaluated.
  const std::vector<double>& knots = kv.getKnots();
  const int p = m_curve->getDegree(), n = m_curve->getNumCp();
  // An end is clamped when its first p + 1 knots are equal: for degree 3, knots[0] equals
  // knots[3]. selfCheck comes first so that the knot indexing runs only on a curve that passed it.
  const bool clamped = m_curve->selfCheck() && !kv.isPeriodic() &&
                       (e == 0 ? knots[0] == knots[static_cast<size_t>(p)]
                               : knots[knots.size() - 1] == knots[knots.size() - 1 - static_cast<size_t>(p)]);
  std::vector<std::vector<double>> at;
  if (!clamped && !m_curve->evaluate(0, e == 0 ? kv.getStartParameter() : kv.getEndParameter(), e, at)) return false;
  const std::vector<double>& q = clamped ? m_curve->getControlPoint(e == 0 ? 0 : n - 1) : at[0];
  if (q.size() < 3) return false;
  const double gap = std::hypot(q[0] - d.point[0], q[1] - d.point[1], q[2] - d.point[2]);
  // The small slack absorbs rounding, so a tolerance of 0 still accepts a gap of up to 1e-10.
  return gap <= tolerance + 1e-10;
}

// Gives each end one slot per contact order, all passed with deviation 0. Contact order 3 yields
// slots 0, 1 and 2 for position, G1 and G2; order 0 or below yields none.
void CrossSectionLoftingInfo::SizeEndResults() {
  for (int e = 0; e < 2; ++e) {
    const size_t n = static_cast<size_t>(std::max(0, m_section.GetContact(e).AskOrderOfContact()));
    m_endDeviations[e].assign(n, 0.0);
    m_endPassed[e].assign(n, true);
  }
}

void CrossSectionLoftingInfo::SetEndDeviation(int end, int order, double value) {
  std::vector<double>& slots = m_endDeviations[end <= 0 ? 0 : 1];
  if (slots.empty()) return;
  // An order beyond the last slot lands in the last one: with two slots, order 3 overwrites slot
  // 1. Callers that must not disturb lower orders have to check the slot count first, as CheckEnd
  // does when it resets.
  slots[static_cast<size_t>(std::clamp(order, 0, static_cast<int>(slots.size()) - 1))] = value;
}

void CrossSectionLoftingInfo::SetEndPassed(int end, int order, bool passed) {
  std::vector<bool>& slots = m_endPassed[end <= 0 ? 0 : 1];
  if (slots.empty()) return;
  slots[static_cast<size_t>(std::clamp(order, 0, static_cast<int>(slots.size()) - 1))] = passed;
}

// Clears results but keeps the number of slots and the interior samples, so the next check needs
// no new sizing.
void CrossSectionLoftingInfo::ResetCheckResults() {
  m_interiorDeviation = 0.0;
  m_interiorPassed = true;
  for (int e = 0; e < 2; ++e) {
    m_endDeviations[e].assign(m_endDeviations[e].size(), 0.0);
    m_endPassed[e].assign(m_endPassed[e].size(), true);
  }
}

bool CrossSectionLoftingInfo::Passes() const {
  if (!m_interiorPassed) return false;
  for (int e = 0; e < 2; ++e)
    for (size_t k = 0; k < m_endPassed[e].size(); ++k)
      if (!m_endPassed[e][k]) return false;
  return true;
}

void RecordSectionErrorsInFitPoint(const CrossSectionLoftingInfo& section, CurveFitPnt& point) {
  const int m = section.m_section.GetMaxOrderOfContact();
  // The interior takes one slot besides the m contact orders. With m = 3, slot 0 is position, 1
  // the interior, 2 G1 and 3 G2.
  point.SetDeviationDimension(m + 1);
  point.SetToleranceDimension(m + 1);
  // End order k goes to slot 0 for k = 0 and to slot k + 1 above; slot 1
  // is the interior.
  for (int k = 0; k < 4; ++k) {
    double deviation = 0.0, tolerance = 0.0;
    for (int e = 0; e < 2; ++e) {
      if (static_cast<int>(section.m_endPassed[e].size()) <= k || section.m_endPassed[e][static_cast<size_t>(k)])
        continue;
      const double d = section.m_endDeviations[e][static_cast<size_t>(k)];
      // The tolerance is taken from the same end as the larger deviation, so the pair stays
      // comparable. Failing ends at 0.02 and 0.05 record 0.05 with the second end's tolerance, or
      // 0 if that end has none for this order.
      if (d > deviation) {
        deviation = d;
        const std::vector<double>& t = section.m_section.GetContactTolerance(e);
        tolerance = static_cast<int>(t.size()) > k ? t[static_cast<size_t>(k)] : 0.0;
      }
    }
    if (deviation > 0) {
      const int slot = k == 0 ? 0 : k + 1;
      point.SetDeviationValue(slot, deviation);
      point.SetToleranceValue(slot, tolerance);
    }
  }
  if (!section.m_interiorPassed && section.m_interiorDeviation > 0) {
    point.SetDeviationValue(1, section.m_interiorDeviation);
    point.SetToleranceValue(1, section.m_section.GetInteriorTolerance());
  }
}

KnotVector* RefineLoftKnotsAtLocations(int iteration, const KnotVector& templateKnots, int targetSpanCount,
                                       KnotVector& loftKnots, const std::vector<CurveFitPnt*>& fitPoints,
                                       std::vector<double>& locations) {
  // The first pass averages knots from the fit points and uses neither the current loft knots nor
  // the locations.
  if (iteration <= 1) return KnotVectorMakerAverage::MakeKnotVector(templateKnots.getDegree(), targetSpanCount, fitPoints);
  // A clamped vector of s knots and degree p has s - 2p - 1 spans, so this is the number of spans
  // still to add. With degree 3, 11 knots and a target of 6, there are 4 spans and the count is 2.
  const int count = targetSpanCount + 2 * loftKnots.getDegree() - loftKnots.getSize() + 1;
  return KnotVectorRefinerGivenLocations::RefineKnotVector(loftKnots, 0, count, locations);
}

void AdoptRefinedLoftKnots(const KnotVector& templateKnots, KnotVector& refined, KnotVector& loftKnots) {
  // Periodicity is put back from the template before the copy, so that the loft knots receive it
  // too; this changes refined as well.
  if (templateKnots.isPeriodic())
    refined.updateKnotVector(templateKnots.getDegree(), refined.getKnots(), templateKnots.getPeriodicity());
  loftKnots = refined;
}

}  // namespace Vorn::ModlMath
