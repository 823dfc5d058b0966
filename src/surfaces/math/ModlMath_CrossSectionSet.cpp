// The section store of the cross-section surfacer and its placement rules.

#include <algorithm>
#include <cmath>

#include "numerics/scale.h"
#include "surfaces/math/modl_math_codes.h"
#include "surfaces/math/cross_section_surfacer.h"

namespace Vorn::ModlMath {

namespace section_set_detail {

// Owns the loft sections, kept in ascending order of section parameter, and the test sections
// placed midway between neighbours. Candidate parameters come from an even division of the range
// or from kinks, and insertion turns them into sections where there is room. BuildTestSections
// then adds midpoints, and PromoteFlaggedTestSections moves the flagged ones into the loft list.
// The searches and early exits rely on both lists staying sorted. The collecting methods walk the
// loft list in order, so equal indices in the curves, influences and loft parameters mean the same
// section.
constexpr double kFarTolerance = 1000.0;

double ParameterOf(const CrossSectionLoftingInfo* r) { return r->m_section.GetParameter(); }

}  // namespace section_set_detail

using namespace section_set_detail;

CrossSectionSet::CrossSectionSet(const KnotVector& templateKnotVector, ICrossSectionGenerator* generator)
    : m_generator(generator),
      m_minSectionSpan(0.002 * (templateKnotVector.getEndParameter() - templateKnotVector.getStartParameter())),
      m_knotTolerance(templateKnotVector.getDefaultKnotTol()) {}

CrossSectionSet::~CrossSectionSet() {
  for (CrossSectionLoftingInfo* r : m_loftSections) delete r;
  for (CrossSectionLoftingInfo* r : m_testSections) delete r;
}

// Returns a new record that the caller owns until a list takes it, or null when there is no
// generator or it produces nothing.
CrossSectionLoftingInfo* CrossSectionSet::BuildACrossSection(double x) const {
  CrossSectionGeoInfo* produced = m_generator ? m_generator->ProduceCrossSection(x) : nullptr;
  if (!produced) return nullptr;
  auto* record = new CrossSectionLoftingInfo(*produced);
  delete produced;
  const CrossSectionGeoInfo& s = record->m_section;
  // Ends far from their walls (a huge position tolerance) weigh less.
  auto near = [&](int end) {
    const std::vector<double>& t = s.GetContactTolerance(end);
    return !t.empty() && t[0] <= kFarTolerance;
  };
  // A huge interior tolerance gives 0.001 whatever the ends are. Otherwise two near ends give 1,
  // one gives 0.5 and none gives 0.001; an end without tolerances counts as far.
  if (s.GetInteriorTolerance() > kFarTolerance)
    record->m_influence = 0.001;
  else if (near(0) && near(1))
    record->m_influence = 1.0;
  else if (near(0) || near(1))
    record->m_influence = 0.5;
  else
    record->m_influence = 0.001;
  // Without this step the record would have no end slots sized to its contacts, and results stored
  // by the checkers would be dropped.
  record->SizeEndResults();
  return record;
}

// Returns the first match in ascending order, not the nearest. With sections at 0.40 and 0.50, a
// search at 0.48 within 0.1 finds the one at 0.40.
CrossSectionLoftingInfo* CrossSectionSet::FindACrossSection(double x, double distance) const {
  for (CrossSectionLoftingInfo* r : m_loftSections)
    if (std::fabs(ParameterOf(r) - x) <= distance) return r;
  return nullptr;
}

// Takes ownership only when it returns 0; after a refusal the record remains the caller's.
int CrossSectionSet::InsertACrossSection(CrossSectionLoftingInfo* record) {
  if (!record) return codes::kRefused;
  const double p = ParameterOf(record);
  for (size_t i = 0; i < m_loftSections.size(); ++i) {
    const double q = ParameterOf(m_loftSections[i]);
    if (std::fabs(q - p) <= m_knotTolerance) return codes::kRefused;
    if (q < p) continue;
    m_loftSections.insert(m_loftSections.begin() + static_cast<long>(i), record);
    return 0;
  }
  // Getting here means the parameter lies above the last section. That is accepted only for an
  // empty list, so the section with the largest parameter has to be inserted first.
  if (!m_loftSections.empty()) return codes::kRefused;
  m_loftSections.push_back(record);
  return 0;
}

// Adds sections only where a loft section lies above the parameter and both neighbours are farther
// away than the smallest span. Unsuitable parameters are dropped silently; the result is 0 if at
// least one was added. The list is sorted and emptied for the caller.
int CrossSectionSet::InsertCrossSectionsAt(std::vector<double>& parameters) {
  std::sort(parameters.data(), parameters.data() + parameters.size());
  const size_t before = m_loftSections.size();
  size_t start = 0;
  for (double p : parameters) {
    for (size_t i = start; i < m_loftSections.size(); ++i) {
      CrossSectionLoftingInfo* q = m_loftSections[i];
      if (std::fabs(p - ParameterOf(q)) <= m_knotTolerance) break;
      if (ParameterOf(q) <= p) continue;
      CrossSectionLoftingInfo* f = i > 0 ? m_loftSections[i - 1] : nullptr;
      if (std::fabs(ParameterOf(q) - p) <= m_minSectionSpan || (f && std::fabs(p - ParameterOf(f)) <= m_minSectionSpan))
        break;
      CrossSectionLoftingInfo* made = BuildACrossSection(p);
      if (!made) break;
      // The new section starts midway between its neighbours in loft parameter, which keeps the
      // loft parameters in order even where they have drifted from the section parameters.
      if (f) made->m_loftParameter = 0.5 * (f->m_loftParameter + q->m_loftParameter);
      m_loftSections.insert(m_loftSections.begin() + static_cast<long>(i), made);
      // The parameters ascend, so the next one cannot belong before the section just added, and
      // the search resumes at its upper neighbour.
      start = i + 1;
      break;
    }
  }
  parameters.clear();
  return m_loftSections.size() > before ? 0 : codes::kRefused;
}

// Divides the range evenly and subdivides the intervals that hold a section. For 0 to 10 with 5
// intervals, 2 substeps and a section at 4, the intervals from 2 and from 4 are marked, giving 0,
// 2, 3, 4, 5, 6 and 8. The range's end is not emitted.
void CrossSectionSet::MakeInitialParameters(const KnotVector& templateKnotVector, int intervals, int subSteps,
                                            std::vector<double>& parameters) const {
  parameters.clear();
  if (intervals < 1 || subSteps < 1) return;
  const double a = templateKnotVector.getStartParameter(), b = templateKnotVector.getEndParameter();
  const double g = (b - a) / intervals;
  std::vector<bool> marked(static_cast<size_t>(intervals), false);
  for (const CrossSectionLoftingInfo* r : m_loftSections) {
    const double x = (ParameterOf(r) - a) / g;
    const double k = std::trunc(x);
    if (k >= 0 && k < intervals) marked[static_cast<size_t>(k)] = true;
    // A section on an interval's lower end marks the interval below too.
    if (std::fabs(x - k) <= codes::kZero && k > 0 && k - 1 < intervals) marked[static_cast<size_t>(k - 1)] = true;
  }
  for (int i = 0; i < intervals; ++i) {
    if (marked[static_cast<size_t>(i)])
      for (int j = 0; j < subSteps; ++j) parameters.push_back(a + i * g + j * g / subSteps);
    else
      parameters.push_back(a + i * g);
  }
  SpreadParametersNearSections(a, b, parameters);
}

// Evens out candidates in narrow stretches between sections. The parameters must ascend, because
// both walks move forward through the anchors only.
void CrossSectionSet::SpreadParametersNearSections(double start, double end, std::vector<double>& parameters) const {
  std::vector<double> anchors = {start};
  for (const CrossSectionLoftingInfo* r : m_loftSections)
    if (ParameterOf(r) > anchors.back() + codes::kZero) anchors.push_back(ParameterOf(r));
  if (end > anchors.back() + codes::kZero) anchors.push_back(end);
  // Fewer than three anchors means no section strictly inside the range, so there is nothing to
  // spread around.
  if (anchors.size() < 3) return;
  const size_t intervals = anchors.size() - 1;
  // Counts of the candidates strictly inside each anchor interval; a
  // candidate beyond the current interval moves the walk on by one.
  std::vector<int> counts(intervals, 0);
  size_t cur = 0;
  for (double c : parameters) {
    if (c > anchors[cur + 1] && cur + 1 < intervals) ++cur;
    if (c > anchors[cur] && c < anchors[cur + 1]) ++counts[cur];
  }
  // The second walk must advance exactly as the first did, so that rank runs from 1 to the count
  // found for the interval. Each candidate is compared before it is overwritten.
  cur = 0;
  int rank = 0;
  for (double& c : parameters) {
    bool moved = false;
    if (c > anchors[cur + 1] && cur + 1 < intervals) {
      ++cur;
      rank = 1;
      moved = true;
    }
    const double lo = anchors[cur], hi = anchors[cur + 1];
    const bool counted = c > lo && c < hi;
    if (!moved && counted) ++rank;
    // Only intervals narrower than ten smallest spans are respaced. With a smallest span of 0.02,
    // a lone candidate between 4 and 4.1 moves to 4.05.
    if (counted && hi - lo < 10 * m_minSectionSpan) c = lo + rank * (hi - lo) / (counts[cur] + 1);
  }
}

// Follows the first control points from section to section and reports the index of each section
// where the direction turns by more than the angle of the given cosine. Unusable input leaves the
// list empty.
void CrossSectionSet::FindKinks(double cosine, std::vector<int>& kinks) const {
  kinks.clear();
  const size_t n = m_loftSections.size();
  if (n < 3) return;
  std::vector<std::vector<double>> d;
  for (size_t i = 0; i + 1 < n; ++i) {
    const BSplineCurve* a = m_loftSections[i]->m_section.GetSectionCurve();
    const BSplineCurve* b = m_loftSections[i + 1]->m_section.GetSectionCurve();
    if (!a || !b || a->getNumCp() < 1 || b->getNumCp() < 1) return;
    const std::vector<double>& p = a->getControlPoint(0);
    const std::vector<double>& q = b->getControlPoint(0);
    std::vector<double> v(p.size());
    double len = 0;
    for (size_t k = 0; k < p.size() && k < q.size(); ++k) {
      v[k] = q[k] - p[k];
      len += v[k] * v[k];
    }
    len = std::sqrt(len);
    // Coinciding points have no direction, so the whole search ends without kinks.
    if (!(len > codes::kZero)) return;
    for (double& x : v) x /= len;
    d.push_back(std::move(v));
  }
  for (size_t k = 0; k + 2 < n; ++k) {
    double c = 0;
    for (size_t j = 0; j < d[k].size() && j < d[k + 1].size(); ++j) c += d[k][j] * d[k + 1][j];
    // Direction k leads from section k to k + 1, so the turn happens at section k + 1. Directions
    // (1,0,0) and (0,1,0) give 0, which is a kink for a cosine of 0.9.
    if (c < cosine) kinks.push_back(static_cast<int>(k + 1));
  }
}

void CrossSectionSet::MakeKinkParameters(const std::vector<int>& kinks, std::vector<double>& parameters) const {
  parameters.clear();
  const int n = static_cast<int>(m_loftSections.size());
  // Marking gaps first keeps the gap between two neighbouring kinks from being filled twice.
  std::vector<bool> gap(static_cast<size_t>(std::max(n - 1, 0)), false);
  for (int k : kinks) {
    if (k >= 1 && k - 1 < n - 1) gap[static_cast<size_t>(k - 1)] = true;
    if (k >= 0 && k < n - 1) gap[static_cast<size_t>(k)] = true;
  }
  const double step = m_minSectionSpan;
  if (!(step > 0)) return;
  for (int i = 0; i + 1 < n; ++i) {
    if (!gap[static_cast<size_t>(i)]) continue;
    const double lo = ParameterOf(m_loftSections[static_cast<size_t>(i)]);
    const double hi = ParameterOf(m_loftSections[static_cast<size_t>(i + 1)]);
    // Rounding up with j below m keeps the new parameters inside the gap. A gap of 0.05 with step
    // 0.02 gives m = 3 and points at 0.02 and 0.04 from its lower end.
    const int m = static_cast<int>(std::ceil((hi - lo) / step));
    for (int j = 1; j < m; ++j) parameters.push_back(lo + j * step);
  }
}

// A fixed section has its loft parameter listed among the fixed ones by CollectLoftParameters. An
// index out of range is ignored.
void CrossSectionSet::MarkFixed(int index) {
  if (index >= 0 && index < static_cast<int>(m_loftSections.size())) m_loftSections[static_cast<size_t>(index)]->m_fixed = true;
}

// Ensures a test section at the middle of each pair of neighbouring loft sections, reusing one
// that is already there. A midpoint the generator cannot serve is skipped.
void CrossSectionSet::BuildTestSections() {
  const double tol = EQ_ask_number_tolerance();
  for (size_t i = 1; i < m_loftSections.size(); ++i) {
    const CrossSectionLoftingInfo* lo = m_loftSections[i - 1];
    const CrossSectionLoftingInfo* hi = m_loftSections[i];
    const double m = 0.5 * (ParameterOf(lo) + ParameterOf(hi));
    CrossSectionLoftingInfo* test = nullptr;
    size_t pos = 0;
    for (; pos < m_testSections.size(); ++pos) {
      const double t = ParameterOf(m_testSections[pos]);
      if (std::fabs(t - m) <= tol) {
        test = m_testSections[pos];
        break;
      }
      // The list is sorted, so no later entry can match, and pos is now the place that keeps it
      // sorted.
      if (t > m) break;
    }
    if (!test) {
      test = BuildACrossSection(m);
      if (!test) continue;
      m_testSections.insert(m_testSections.begin() + static_cast<long>(pos), test);
    }
    // Refreshed for reused sections too, since the neighbours' loft parameters may have changed
    // since the last call.
    test->m_loftParameter = 0.5 * (lo->m_loftParameter + hi->m_loftParameter);
    // Flagged only if both halves of the gap would keep the smallest span. With 0.02, a gap of
    // 0.05 is flagged and one of 0.03 is not.
    if (m_minSectionSpan <= 0.5 * (ParameterOf(hi) - ParameterOf(lo))) test->m_refine = true;
  }
}

// Moves flagged test sections into the loft list, passing ownership along with the pointer. One
// that coincides with a loft section or lies beyond the last stays a test section. Returns 0 if at
// least one moved.
int CrossSectionSet::PromoteFlaggedTestSections() {
  bool any = false;
  size_t from = 0;
  for (size_t ti = 0; ti < m_testSections.size();) {
    CrossSectionLoftingInfo* t = m_testSections[ti];
    bool placed = false;
    if (t->m_refine) {
      for (size_t i = from; i < m_loftSections.size(); ++i) {
        const double q = ParameterOf(m_loftSections[i]);
        if (std::fabs(q - ParameterOf(t)) <= m_knotTolerance) break;
        if (q < ParameterOf(t)) continue;
        m_loftSections.insert(m_loftSections.begin() + static_cast<long>(i), t);
        m_testSections.erase(m_testSections.begin() + static_cast<long>(ti));
        // Test sections ascend, so the next one cannot belong before this position.
        from = i;
        placed = any = true;
        break;
      }
    }
    // Erasing has already brought the next test section to index ti, so the index advances only
    // when nothing was moved.
    if (!placed) ++ti;
  }
  return any ? 0 : codes::kRefused;
}

// The pointers are borrowed: the sections still own the curves, and an entry is null where a
// section has none.
void CrossSectionSet::CollectSectionCurves(std::vector<BSplineCurve*>& curves) const {
  curves.clear();
  for (const CrossSectionLoftingInfo* r : m_loftSections) curves.push_back(r->m_section.GetSectionCurve());
}

void CrossSectionSet::CollectInfluences(std::vector<double>& influences) const {
  influences.clear();
  for (const CrossSectionLoftingInfo* r : m_loftSections) influences.push_back(r->m_influence);
}

void CrossSectionSet::CollectLoftParameters(std::vector<double>& loftParameters,
                                            std::vector<double>& fixedParameters) const {
  loftParameters.clear();
  fixedParameters.clear();
  for (const CrossSectionLoftingInfo* r : m_loftSections) {
    loftParameters.push_back(r->m_loftParameter);
    if (r->m_fixed) fixedParameters.push_back(r->m_loftParameter);
  }
}

void CrossSectionSet::ResetCheckResults() {
  for (CrossSectionLoftingInfo* r : m_loftSections) r->ResetCheckResults();
  for (CrossSectionLoftingInfo* r : m_testSections) r->ResetCheckResults();
}

// Covers loft sections only; test sections get theirs from their neighbours in BuildTestSections.
void CrossSectionSet::ResetLoftParameters() {
  for (CrossSectionLoftingInfo* r : m_loftSections) r->m_loftParameter = ParameterOf(r);
}

void CrossSectionSet::SetLoftParameter(int index, double parameter) {
  if (index >= 0 && index < static_cast<int>(m_loftSections.size()))
    m_loftSections[static_cast<size_t>(index)]->m_loftParameter = parameter;
}

int CrossSectionSet::CountFlaggedTestSections() const {
  return static_cast<int>(std::count_if(m_testSections.begin(), m_testSections.end(),
                                        [](const CrossSectionLoftingInfo* r) { return r->m_refine; }));
}

// Makes the loft start and end on the same curve by giving the first section a copy of the last
// one's. It must be a copy because each section deletes its own curve. A pointer to the first
// curve collected earlier is invalid afterwards.
void CrossSectionSet::ClosePeriodicLoft() {
  if (m_loftSections.size() < 2) return;
  const BSplineCurve* last = m_loftSections.back()->m_section.GetSectionCurve();
  if (!last) return;
  CrossSectionGeoInfo& first = m_loftSections.front()->m_section;
  BSplineCurve* old = first.GetSectionCurve();
  first.SetSectionCurve(new BSplineCurve(*last));
  delete old;
}

}  // namespace Vorn::ModlMath
