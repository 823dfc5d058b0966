// The legacy surfacer's check of a loft: test sections half way between
// the loft sections, their interior distances and end contacts (position,
// tangency, curvature) against the loft, the verdict and the ranking of the
// worst test sections into error locations.

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/dgeom_surface.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "shapes/ffu_checks.h"
#include "splinework/contact.h"
#include "splinework/vx_wrappers.h"
#include "surfaces/math/cross_section_internal.h"
#include "surfaces/math/cross_section_surfacer_legacy.h"
#include "surfaces/math/modl_math_codes.h"
#include "surfaces/math/surface_geom_evaluator.h"

namespace Vorn::ModlMath {

namespace legacy_checks {

// Judges a fitted loft surface at the midpoints between neighbouring loft sections.
// AssessConvergence clears old results, then has AssessMidSection find or create a test record for
// a midpoint and run the interior check, then the contact check. Both share the record's
// m_loftParameter, which successful point checks move and which seeds the next one. A round that
// does not converge ranks the failing test sections and then raises the complexity. Lengths pass
// through pxsfac on the way into and out of the kernel.
constexpr int kSearchFailed = -2;
constexpr double kRelativeThreshold = 1e-6;

const std::vector<int> kPointU = {0}, kPointV = {0};
const std::vector<int> kFirstU = {0, 1, 0}, kFirstV = {0, 0, 1};
// The results are consecutive triples in the order S, Su, Sv, Suu, Suv, Svv, on which the Slot
// calls rely: Slot(r, 4) starts at element 12, the mixed derivative.
const std::vector<int> kSecondU = {0, 1, 0, 2, 1, 0}, kSecondV = {0, 0, 1, 0, 1, 2};

// The section's place along the loft, which orders the records and is compared with the contact
// ranges; m_loftParameter is instead the v at which the surface is checked.
double ParameterOf(const CrossSectionLoftingInfo* r) { return r->m_section.GetParameter(); }

const double* Slot(const std::vector<double>& r, int k) { return r.data() + 3 * k; }

}  // namespace legacy_checks

bool CrossSectionSurfacerLegacy::PointDistanceAt(const Math::Point3& point, double u, double v,
                                                 double& distance) const {
  const VxSurface copy(m_resultVXSurface);
  std::vector<double> r;
  if (!copy.Eval(u, v, legacy_checks::kPointU, legacy_checks::kPointV, r, nullptr) || r.size() != 3) return false;
  const Math::Point3 at{r[0] * pxsfac[1], r[1] * pxsfac[1], r[2] * pxsfac[1]};
  distance = Math::distance(at, point);
  return true;
}

// u and v are the starting guess and become the foot's parameters on success. On failure only
// status is written, so the other outputs keep their old values.
void CrossSectionSurfacerLegacy::ClosestPoint(const Math::Point3& point, double& u, double& v, Math::Point3& foot,
                                              double& distance, int& status) const {
  // The quick search and the kernel's range query behind it, in kernel
  // lengths.
  const SurfaceGeomEvaluator evaluator(m_resultVXSurface);
  const Math::Point3 scaled{point.x * pxsfac[0], point.y * pxsfac[0], point.z * pxsfac[0]};
  double guess[2] = {u, v}, uv[2] = {u, v};
  Math::Point3 found = scaled;
  double d = 0.0;
  int searched = 0;
  evaluator.GetClosestPointOnSurface(scaled, guess, uv, found, d, searched);
  if (searched != 0) {
    status = legacy_checks::kSearchFailed;
    return;
  }
  status = 0;
  u = uv[0];
  v = uv[1];
  foot = Math::Point3{found.x * pxsfac[1], found.y * pxsfac[1], found.z * pxsfac[1]};
  distance = Math::distance(foot, point);
}

// Tries the given parameters first and searches only if that fails or lies too far away. A search
// updates v but leaves u as given, which keeps an end contact on its boundary for the tangency and
// curvature checks that follow. False with status 0 means too far; a nonzero status means no
// distance was found.
bool CrossSectionSurfacerLegacy::PointCheckWithProjection(const Math::Point3& point, double& u, double& v,
                                                          double tolerance, double& distance, int& status) const {
  status = 0;
  if (!m_resultSurface || !m_resultVXSurface) {
    status = legacy_checks::kSearchFailed;
    return false;
  }
  if (PointDistanceAt(point, u, v, distance) && distance <= tolerance) return true;
  double fu = u, fv = v;
  Math::Point3 foot;
  double found = 0.0;
  ClosestPoint(point, fu, fv, foot, found, status);
  if (status != 0) return false;
  const KnotVector& loft = m_resultSurface->getVKnotVector();
  // v is held within the loft's knot range, while distance still belongs to the foot as found. The
  // inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
  v = std::clamp(fv, loft.getStartParameter(), std::max(loft.getStartParameter(), loft.getEndParameter()));
  distance = found;
  return distance <= tolerance;
}

// The angle comes from its sine, the length of the cross product over both normal lengths, so it
// lies between 0 and a right angle and opposed normals count as parallel. A sine of 0.5 gives
// about 0.524 radians.
bool CrossSectionSurfacerLegacy::TangencyAngleCheck(const SURF_DERIVATIVES& wall, double u, double v,
                                                    double tolerance, double& angle) const {
  std::vector<double> r;
  double n[3] = {0, 0, 0};
  if (!m_resultSurface || !m_resultSurface->Eval(u, v, legacy_checks::kFirstU, legacy_checks::kFirstV, r, n)) {
    angle = 0.5 * M_PI;
    return false;
  }
  double N[3], c[3];
  Math::cross(wall.Su, wall.Sv, N);
  Math::cross(N, n, c);
  const double ln = Math::length(N), lm = Math::length(n);
  const double s = ln <= codes::kZero || lm <= codes::kZero ? 0.0 : Math::length(c) / ln / lm;
  // Rounding can lift the sine just above 1, where asin would give NaN.
  angle = std::asin(std::min(s, 1.0));
  return angle <= tolerance;
}

bool CrossSectionSurfacerLegacy::CurvatureDeviationCheck(const SURF_DERIVATIVES& wall, double u, double v,
                                                         double tolerance, double& deviation) const {
  std::vector<double> r;
  double n[3] = {0, 0, 0};
  if (!m_resultSurface || !m_resultSurface->Eval(u, v, legacy_checks::kSecondU, legacy_checks::kSecondV, r, n)) {
    deviation = 1.0;
    return false;
  }
  double m[3], N[3];
  // Both curvatures are measured in this one direction, perpendicular to the loft's normal and its
  // v derivative, so across the boundary. With different directions k1 and k2 could not be
  // compared.
  Math::cross(n, legacy_checks::Slot(r, 2), m);
  double k1 = 0.0, k2 = 0.0;
  DGEOM_srf_normal_curvature(legacy_checks::Slot(r, 1), legacy_checks::Slot(r, 2), legacy_checks::Slot(r, 3), legacy_checks::Slot(r, 4), legacy_checks::Slot(r, 5), n, m, &k1);
  Math::cross(wall.Su, wall.Sv, N);
  if (Math::length(N) > codes::kZero) Math::unit(N, 0.0, N);
  DGEOM_srf_normal_curvature(wall.Su, wall.Sv, wall.Suu, wall.Suv, wall.Svv, N, m, &k2);
  deviation = FFU_compute_relative_G2G3_deviation(k1, k2, legacy_checks::kRelativeThreshold);
  return !(deviation > tolerance);
}

// Stores a deviation and a verdict per contact order: index 0 is position, 1 tangency, 2
// curvature. An end without contact derivatives, outside its contact range or not touching its
// wall keeps zero deviations and passes.
bool CrossSectionSurfacerLegacy::AssessContactError(CrossSectionLoftingInfo* record) const {
  bool all = true;
  const double s = legacy_checks::ParameterOf(record);
  for (int e = 0; e < 2; ++e) {
    const CrvDGSrfPntContactConstraint& contact = record->m_section.GetContact(e);
    const std::vector<double>& t = record->m_section.GetContactTolerance(e);
    auto tol = [&](size_t k) { return k < t.size() ? t[k] : 0.0; };
    int count = 0;
    SURF_DERIVATIVES D;
    contact.AskContactDerivatives(count, D);
    const size_t k = count > 0 ? static_cast<size_t>(std::max(0, contact.AskOrderOfContact())) : 0;
    std::vector<double> deviations(k, 0.0);
    std::vector<bool> passed(k, true);
    const std::pair<double, double>& range = m_contactRanges[e];
    if (k > 0 && range.first <= s && s <= range.second && record->m_section.DoesContactTouchWall(e, tol(0)) &&
        m_resultSurface) {
      const KnotVector& across = m_resultSurface->getUKnotVector();
      double u = e == 0 ? across.getStartParameter() : across.getEndParameter();
      // End 1 starts from the v that end 0 may have just stored in the record.
      double v = record->m_loftParameter;
      double distance = 0.0;
      int status = 0;
      const bool close = PointCheckWithProjection(Math::Point3{D.point[0], D.point[1], D.point[2]}, u, v, tol(0),
                                                  distance, status);
      if (status != 0) {
        passed[0] = false;
      } else {
        deviations[0] = distance;
        passed[0] = close;
        record->m_loftParameter = v;
      }
      if (k > 1) {
        double angle = 0.0;
        passed[1] = TangencyAngleCheck(D, u, v, tol(1), angle);
        deviations[1] = angle;
      }
      if (k > 2) {
        double deviation = 0.0;
        passed[2] = CurvatureDeviationCheck(D, u, v, tol(2), deviation);
        deviations[2] = deviation;
      }
      for (size_t order = 0; order < std::min<size_t>(k, 3); ++order)
        if (!passed[order]) all = false;
    }
    record->m_endDeviations[e] = deviations;
    record->m_endPassed[e] = passed;
  }
  return all;
}

bool CrossSectionSurfacerLegacy::AssessInteriorError(CrossSectionLoftingInfo* record) const {
  record->m_interiorDeviation = 0.0;
  record->m_interiorPassed = true;
  const double tolerance = record->m_section.GetInteriorTolerance();
  double v = record->m_loftParameter;
  if (record->m_interiorSamples.empty()) {
    const BSplineCurve* curve = record->m_section.GetSectionCurve();
    if (curve) {
      const KnotVector& kv = curve->getKnotVector();
      const double c0 = kv.getStartParameter(), c1 = kv.getEndParameter();
      // Three inner points at the quarters, kept in the record for later rounds: a curve over 0 to
      // 2 is sampled at 0.5, 1.0 and 1.5.
      for (int j = 1; j <= 3; ++j) {
        std::vector<std::vector<double>> at;
        if (curve->evaluate(0, c0 + j * (c1 - c0) / 4, 0, at) && at[0].size() >= 3)
          record->m_interiorSamples.push_back(Math::Point3{at[0][0], at[0][1], at[0][2]});
      }
    }
  }
  if (!m_resultSurface) {
    record->m_interiorPassed = false;
    return false;
  }
  const KnotVector& across = m_resultSurface->getUKnotVector();
  const double u0 = across.getStartParameter(), u1 = across.getEndParameter();
  // Starting u values are spread evenly inside the range, so three samples over 0 to 1 start at
  // 0.25, 0.5 and 0.75; v is carried from one sample to the next.
  const double du = (u1 - u0) / static_cast<double>(record->m_interiorSamples.size() + 1);
  double largest = 0.0;
  bool passed = true;
  for (size_t j = 0; j < record->m_interiorSamples.size(); ++j) {
    double u = u0 + static_cast<double>(j + 1) * du, distance = 0.0;
    int status = 0;
    const bool close = PointCheckWithProjection(record->m_interiorSamples[j], u, v, tolerance, distance, status);
    if (status != 0) {
      passed = false;
      break;
    }
    largest = std::max(largest, distance);
    // The first sample out of tolerance ends the loop, so the stored deviation covers the samples
    // up to that one and the loft parameter stays at the last sample that passed.
    if (!close) {
      passed = false;
      break;
    }
    record->m_loftParameter = v;
  }
  record->m_interiorDeviation = largest;
  record->m_interiorPassed = passed;
  return passed;
}

void CrossSectionSurfacerLegacy::AssessMidSection(double x, double loftParameter, CrossSectionLoftingInfo*& record,
                                                  bool& fails) {
  fails = true;
  record = nullptr;
  const double tolerance = EQ_ask_number_tolerance();
  size_t at = 0;
  for (; at < m_testSections.size(); ++at) {
    const double p = legacy_checks::ParameterOf(m_testSections[at]);
    if (std::fabs(p - x) <= tolerance) {
      record = m_testSections[at];
      break;
    }
    if (p > x) break;
  }
  if (!record) {
    record = MakeRecord(x);
    if (!record) return;
    m_testSections.insert(m_testSections.begin() + static_cast<long>(at), record);
  }
  record->m_loftParameter = loftParameter;
  // Separate variables make both checks run, so a failed interior does not suppress the contact
  // results. The interior goes first because it may move the loft parameter from which the contact
  // check starts.
  const bool interior = AssessInteriorError(record);
  const bool contact = AssessContactError(record);
  fails = !(interior && contact);
}

void CrossSectionSurfacerLegacy::ResetAllErrors() {
  for (size_t i = 1; i < m_loftSections.size(); ++i) m_loftSections[i]->ResetCheckResults();
  for (CrossSectionLoftingInfo* r : m_testSections) r->ResetCheckResults();
}

bool CrossSectionSurfacerLegacy::AssessConvergence() {
  ResetAllErrors();
  bool converged = true;
  const double span = m_minSectionSpanFactor * RangeLength();
  const size_t n = m_loftSections.size();
  for (size_t i = 1; i < n; ++i) {
    const CrossSectionLoftingInfo* lo = m_loftSections[i - 1];
    const CrossSectionLoftingInfo* hi = m_loftSections[i];
    // Half the gap must reach the minimum span: with a factor of 0.01 and a range length of 10 the
    // limit is 0.1, so sections 0.15 apart are not split.
    const bool splittable = (legacy_checks::ParameterOf(hi) - legacy_checks::ParameterOf(lo)) * 0.5 >= span;
    const double x = 0.5 * (legacy_checks::ParameterOf(lo) + legacy_checks::ParameterOf(hi));
    const bool below = x < m_contactRanges[0].first && x < m_contactRanges[1].first;
    const bool above = x > m_contactRanges[0].second && x > m_contactRanges[1].second;
    // A midpoint before both contact ranges or after both is not tested, just queued if the gap
    // can be split. With ranges 0 to 2 and 5 to 8, x = 3 is neither and is tested.
    if (below || above) {
      if (splittable) m_pendingParameters.push_back(x);
      continue;
    }
    CrossSectionLoftingInfo* test = nullptr;
    bool fails = true;
    AssessMidSection(x, 0.5 * (lo->m_loftParameter + hi->m_loftParameter), test, fails);
    if (!test) continue;
    bool pass = !fails;
    if (pass && i == 1)
      pass = AssessContactError(m_loftSections[0]);
    else if (pass && i == n - 1)
      pass = AssessContactError(m_loftSections[n - 1]);
    if (pass) continue;
    converged = false;
    if (splittable) {
      test->m_refine = true;
      ++m_flaggedTestSections;
    }
  }
  if (!converged) {
    AnalyzeErrorLocations();
    IncreaseComplexity();
  }
  return converged;
}

// Ranks by kind of failure first, in the order position, interior, tangency, curvature, and by
// size within each kind.
void CrossSectionSurfacerLegacy::AnalyzeErrorLocations() {
  m_errorLocations.clear();
  // The worst failing end deviation of an order, 0 when no end fails it.
  auto endValue = [](const CrossSectionLoftingInfo* r, size_t order) {
    double value = 0.0;
    for (int e = 0; e < 2; ++e)
      if (r->m_endPassed[e].size() > order && !r->m_endPassed[e][order])
        value = std::max(value, r->m_endDeviations[e][order]);
    return value;
  };
  std::vector<double> values[4];
  std::vector<int> indices[4];
  for (size_t i = 0; i < m_testSections.size(); ++i) {
    const CrossSectionLoftingInfo* r = m_testSections[i];
    const int index = static_cast<int>(i);
    const double listed[4] = {endValue(r, 0), r->m_interiorDeviation, endValue(r, 1), endValue(r, 2)};
    for (int rank = 0; rank < 4; ++rank) {
      // An interior failure counts by its flag, even with deviation 0; an end order counts by a
      // positive failing deviation.
      const bool counts = rank == 1 ? !r->m_interiorPassed : listed[rank] > 0;
      if (!counts) continue;
      values[rank].push_back(listed[rank]);
      indices[rank].push_back(index);
    }
  }
  std::vector<bool> taken(m_testSections.size(), false);
  for (int rank = 0; rank < 4; ++rank) {
    FFU_heap_sort_double_int(static_cast<int>(values[rank].size()), values[rank].data(), indices[rank].data());
    // The sorted list is read from its back. A section is listed once, at its first appearance:
    // one failing both position and curvature appears under position.
    for (size_t j = indices[rank].size(); j-- > 0;) {
      const size_t i = static_cast<size_t>(indices[rank][j]);
      if (taken[i]) continue;
      taken[i] = true;
      m_errorLocations.push_back(legacy_checks::ParameterOf(m_testSections[i]));
    }
  }
}

void CrossSectionSurfacerLegacy::RecordErrorInfoInFitPointData(const CrossSectionLoftingInfo* record,
                                                               CurveFitPnt* point) const {
  RecordSectionErrorsInFitPoint(*record, *point);
}

}  // namespace Vorn::ModlMath
