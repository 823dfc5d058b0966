// Knot vectors.

#include "splinework/knot_vector.h"

#include <algorithm>
#include <cmath>

#include "numerics/bspline_basis.h"

namespace Vorn::ModlMath {

// Holds a degree, its knots and a periodicity, where any negative periodicity is stored as -1. The
// usable range runs from the knot at index degree to the one at size - degree - 1, and the
// tolerance, which scales with that range, decides throughout which knots count as equal. Knots
// are stored unchecked; selfCheck tells whether they form a usable vector. The factory works out
// the periodicity from the knots themselves.
KnotVector::KnotVector(int degree, const std::vector<double>& knots, int periodicity)
    : m_degree(degree), m_knots(knots), m_periodicity(periodicity < 0 ? -1 : periodicity) {}

double KnotVector::getStartParameter() const {
  return m_knots.empty() ? 0.0 : m_knots[std::min(static_cast<size_t>(std::max(m_degree, 0)), m_knots.size() - 1)];
}

// For degree 3 and knots 0, 0, 0, 0, 1, 2, 2, 2, 2 the index is 9 - 3 - 1 = 5, so the end is 2.
// Clamping keeps a list that is too short readable.
double KnotVector::getEndParameter() const {
  const int i = getSize() - m_degree - 1;
  return m_knots.empty() ? 0.0 : m_knots[static_cast<size_t>(std::clamp(i, 0, getSize() - 1))];
}

double KnotVector::getDefaultKnotTol() const {
  const double range = std::fabs(getEndParameter() - getStartParameter());
  // The tolerance never drops below 1e-10; a range of 500 raises it to 5e-8.
  return 1e-10 * std::max(1.0, range);
}

int KnotVector::getPatchCount() const {
  const double tol = getDefaultKnotTol();
  int n = 0;
  for (int i = m_degree; i < getSize() - m_degree - 1; ++i)
    if (m_knots[i + 1] - m_knots[i] > tol) ++n;
  return n;
}

void KnotVector::updateKnotVector(int degree, const std::vector<double>& knots, int periodicity) {
  m_degree = degree;
  m_knots = knots;
  m_periodicity = periodicity < 0 ? -1 : periodicity;
}

void KnotVector::transformKnots(double a, double b) {
  // Both ends are read before the loop, because the getters look at the knots being changed. Knots
  // outside the range move by the same map.
  const double s = getStartParameter(), e = getEndParameter();
  if (!(e > s) || !(b > a)) return;
  const double f = (b - a) / (e - s);
  for (double& k : m_knots) k = a + (k - s) * f;
}

// True means the knots are out of order, which selfCure mends by sorting.
bool KnotVector::hasCondition() const { return !std::is_sorted(m_knots.begin(), m_knots.end()); }

void KnotVector::selfCure() { std::sort(m_knots.begin(), m_knots.end()); }

// Keeps the first knot of each cluster and relies on ascending order.
std::vector<double> KnotVector::getDistinctKnots() const {
  const double tol = getDefaultKnotTol();
  std::vector<double> out;
  for (double k : m_knots)
    if (out.empty() || k - out.back() > tol) out.push_back(k);
  return out;
}

int KnotVector::getMultiplicity(int distinct_index) const {
  const std::vector<double> d = getDistinctKnots();
  if (distinct_index < 0 || distinct_index >= static_cast<int>(d.size())) return 0;
  const double tol = getDefaultKnotTol();
  return static_cast<int>(
      std::count_if(m_knots.begin(), m_knots.end(), [&](double k) { return std::fabs(k - d[distinct_index]) <= tol; }));
}

int KnotVector::convertToPeriodic(int continuity, std::vector<double>& knots) const {
  knots = m_knots;
  const int order = m_degree + 1;
  if (m_degree < 1 || getSize() < 2 * order) return -1;
  const double tol = getDefaultKnotTol();
  // Both ends must repeat degree + 1 times, else -1. The knots are handed out unchanged, and the
  // continuity is limited to degree - 1.
  for (int i = 1; i < order; ++i)
    if (std::fabs(m_knots[static_cast<size_t>(i)] - m_knots[0]) > tol ||
        std::fabs(m_knots[m_knots.size() - 1 - static_cast<size_t>(i)] - m_knots.back()) > tol)
      return -1;
  return std::max(0, std::min(continuity, m_degree - 1));
}

void KnotVector::getKnotSamples(int count, std::vector<double>& values) const {
  values.clear();
  if (getSize() < 2 * (m_degree + 1)) return;
  const int n = std::max(count, 0);
  const double tol = getDefaultKnotTol();
  const int last = getSize() - m_degree - 1;
  for (int i = m_degree; i < last; ++i) {
    const double a = m_knots[static_cast<size_t>(i)], b = m_knots[static_cast<size_t>(i) + 1];
    if (!(b - a > tol)) continue;
    // Each span gives its start and count inner values; the end is added once after the loop.
    // Count 1 on spans [0, 1] and [1, 2] gives 0, 0.5, 1, 1.5, 2.
    for (int j = 0; j <= n; ++j) values.push_back(a + (b - a) * j / (n + 1));
  }
  values.push_back(getEndParameter());
}

bool KnotVector::selfCheck() const {
  return m_degree >= 1 && getSize() >= 2 * (m_degree + 1) && !hasCondition() &&
         getEndParameter() - getStartParameter() > getDefaultKnotTol();
}

int KnotVector::FindSpan(double t, int side) const {
  return NUM_bspline_find_span(getSize() - m_degree - 1, m_degree + 1, m_knots.data(), t, side == 1);
}

KnotVector* KnotVectorFactory::Create(int degree, const std::vector<double>& knots, int periodic) {
  if (!periodic) return new KnotVector(degree, knots, -1);
  KnotVector probe(degree, knots, -1);
  const double start = probe.getStartParameter(), tol = probe.getDefaultKnotTol();
  const int mult = static_cast<int>(
      std::count_if(knots.begin(), knots.end(), [&](double k) { return std::fabs(k - start) <= tol; }));
  // Each repeat of the start knot costs one order of continuity: degree 3 with a single start knot
  // gives 2, and a fourfold one gives 0. The caller owns the result.
  return new KnotVector(degree, knots, std::max(0, degree - mult));
}

}  // namespace Vorn::ModlMath
