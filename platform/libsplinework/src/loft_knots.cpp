// Loft knot vectors: the averaging maker and the refiners. A knot inserted
// into a periodic vector goes into its period, and the wrapped knots on
// both sides are made again from the period.

#include "splinework/loft_knots.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Vorn::ModlMath {

namespace {

// Builds clamped knot vectors from fit point parameters and refines existing ones by adding knots.
// The refiners reject a vector that fails its self check with null; otherwise they copy it, add
// knots to the copy and hand back a new object the caller must delete. Their insertions go through
// one helper that hides the difference between periodic and plain vectors, and their candidate
// positions are held against the default knot tolerance, so that no sliver spans arise at the
// ends.
int CountNear(const std::vector<double>& knots, double t, double tol) {
  return static_cast<int>(std::count_if(knots.begin(), knots.end(), [&](double k) { return std::fabs(k - t) <= tol; }));
}

// Inserts t into the vector (t within its range).
void Insert(KnotVector& kv, double t) {
  std::vector<double> U = kv.getKnots();
  const int p = kv.getDegree();
  if (!kv.isPeriodic()) {
    U.insert(std::upper_bound(U.begin(), U.end(), t), t);
    kv.setKnotVector(U);
    return;
  }
  const double a = kv.getStartParameter(), b = kv.getEndParameter(), T = b - a, tol = kv.getDefaultKnotTol();
  std::vector<double> period;
  // The knot at b is the one at a seen a period later, so only a is kept; keeping both would
  // double it at each wrap.
  for (double k : U)
    if (k >= a - tol && k < b - tol) period.push_back(k);
  period.insert(std::upper_bound(period.begin(), period.end(), t), t);
  const int n = static_cast<int>(period.size());
  std::vector<double> knots;
  for (int j = -p; j <= n + p; ++j) {
    // The remainder of a negative j is negative in C++, so it is shifted into 0..n-1, which makes
    // j - r an exact multiple of n. With p = 2, T = 3 and the period 0, 0.5, 1, 2, j = -1 gives r
    // = 3 and wraps = -1, so the knot is 2 - 3 = -1.
    const int r = ((j % n) + n) % n;
    const int wraps = (j - r) / n;
    knots.push_back(period[static_cast<size_t>(r)] + wraps * T);
  }
  kv.setKnotVector(knots);
}

// The span [lo, hi) of positive length holding t within the range.
void SpanOf(const KnotVector& kv, double t, double& lo, double& hi) {
  const int i = kv.FindSpan(t);
  lo = kv.getKnot(i);
  hi = kv.getKnot(i + 1);
}

double NearestKnotDistance(const KnotVector& kv, double t) {
  double best = HUGE_VAL;
  for (double k : kv.getKnots()) best = std::min(best, std::fabs(k - t));
  return best;
}

}  // namespace

// Works in two passes: requested multiplicities first, which count toward the total but are not
// limited by it, then single knots for failing points, worst first, while the total is below
// count.
KnotVector* LoftKnotVectorRefinerErrorLocations::RefineKnotVector(int, KnotVector& knots, int, int count,
                                                                  const std::vector<CurveFitPnt*>& fitPoints) {
  if (!knots.selfCheck()) return nullptr;
  auto* out = new KnotVector(knots);
  const int p = knots.getDegree();
  const double a = knots.getStartParameter(), b = knots.getEndParameter(), tol = knots.getDefaultKnotTol();
  int added = 0;
  // The multiplicities asked for are always given.
  for (const CurveFitPnt* fp : fitPoints) {
    if (!fp) continue;
    const int wanted = std::min(fp->GetKnotMultiplicity(), p);
    double t = fp->m_parameter;
    // The negated comparisons also turn away a NaN parameter.
    if (wanted <= 0 || !(t > a + tol) || !(t < b - tol)) continue;
    // Moves t onto a knot already within tolerance, so that the repeats are exactly equal instead
    // of leaving a tiny span.
    for (double k : out->getKnots())
      if (std::fabs(k - t) <= tol) t = k;
    // Knots already there count: a simple knot with 3 wanted gets two more, and a second point at
    // the same parameter adds only what is still lacking.
    for (int have = CountNear(out->getKnots(), t, tol); have < wanted; ++have, ++added) Insert(*out, t);
  }
  std::vector<const CurveFitPnt*> failing;
  for (const CurveFitPnt* fp : fitPoints)
    if (fp && fp->GetLargestDeviationRatio() > 1.0 && fp->m_parameter > a + tol && fp->m_parameter < b - tol)
      failing.push_back(fp);
  std::stable_sort(failing.begin(), failing.end(), [](const CurveFitPnt* x, const CurveFitPnt* y) {
    return x->GetLargestDeviationRatio() > y->GetLargestDeviationRatio();
  });
  std::map<int, int> perSpan;
  for (const CurveFitPnt* fp : failing) {
    if (added >= count) break;
    double t = fp->m_parameter;
    double lo = 0, hi = 0;
    SpanOf(*out, t, lo, hi);
    // Too near a knot, the middle of the span is tried instead. With a minimum spacing of 0.1, t =
    // 0.05 in the span 0 to 0.5 moves to 0.25, while a span of 0.15 is skipped as its half is only
    // 0.075.
    if (NearestKnotDistance(*out, t) < m_minimumSpacing) {
      t = 0.5 * (lo + hi);
      if (0.5 * (hi - lo) < m_minimumSpacing) continue;
    }
    // Keyed by the span of the input vector, not of the growing copy, so splitting a span does not
    // renew its allowance.
    int& taken = perSpan[knots.FindSpan(t)];
    if (taken >= m_knotsPerSpan) continue;
    Insert(*out, t);
    ++taken;
    ++added;
  }
  return out;
}

// Halves the longest span again and again, searching anew after each insertion. From the knots 0,
// 4, 5 two additions give 2 and then 1, since the first of equally long spans wins.
KnotVector* LoftKnotVectorRefinerLargestSpan::RefineKnotVector(int, KnotVector& knots, int, int count,
                                                               const std::vector<CurveFitPnt*>&) {
  if (!knots.selfCheck()) return nullptr;
  auto* out = new KnotVector(knots);
  const int p = out->getDegree();
  for (int added = 0; added < count; ++added) {
    double best = 0, lo = 0;
    for (int i = p; i < out->getSize() - p - 1; ++i) {
      const double length = out->getKnot(i + 1) - out->getKnot(i);
      if (length > best) {
        best = length;
        lo = out->getKnot(i);
      }
    }
    // Halving a span this short would put knots within tolerance of each other, so fewer than
    // count may be added.
    if (!(best > 2 * out->getDefaultKnotTol())) break;
    Insert(*out, lo + 0.5 * best);
  }
  return out;
}

// Gives exactly spanCount spans between end knots repeated degree + 1 times. Null comes back for a
// null point, decreasing parameters or an empty range; equal neighbouring parameters are allowed.
KnotVector* KnotVectorMakerAverage::MakeKnotVector(int degree, int spanCount, const std::vector<CurveFitPnt*>& fitPoints) {
  if (fitPoints.size() < 2 || degree < 1 || spanCount < 1) return nullptr;
  std::vector<double> t;
  for (const CurveFitPnt* fp : fitPoints) {
    if (!fp) return nullptr;
    t.push_back(fp->m_parameter);
  }
  const double a = t.front(), b = t.back();
  if (!(b > a) || !std::is_sorted(t.begin(), t.end())) return nullptr;
  const double tol = 1e-10 * std::max(1.0, b - a);
  // Averaging: interior knot j between the parameters around j * (points / spans).
  const int m = static_cast<int>(t.size()) - 1;
  const double d = static_cast<double>(m + 1) / spanCount;
  std::vector<double> inner;
  bool usable = true;
  for (int j = 1; j < spanCount; ++j) {
    // For the parameters 0, 1, 2, 3, 4 and two spans, d is 2.5, so j = 1 gives i = 2, alpha = 0.5
    // and the knot 1.5.
    const int i = static_cast<int>(j * d);
    const double alpha = j * d - i;
    // With more spans than points d is below 1, so the first i is 0 and t[i - 1] would read before
    // the array.
    if (i < 1 || i > m) {
      usable = false;
      break;
    }
    const double u = (1 - alpha) * t[static_cast<size_t>(i - 1)] + alpha * t[static_cast<size_t>(i)];
    if (!(u > (inner.empty() ? a : inner.back()) + tol) || !(u < b - tol)) {
      usable = false;
      break;
    }
    inner.push_back(u);
  }
  // One bad knot discards all averaged ones in favour of even spacing, which keeps the span count
  // as asked.
  if (!usable) {
    inner.clear();
    for (int j = 1; j < spanCount; ++j) inner.push_back(a + (b - a) * j / spanCount);
  }
  std::vector<double> knots(static_cast<size_t>(degree + 1), a);
  knots.insert(knots.end(), inner.begin(), inner.end());
  knots.insert(knots.end(), static_cast<size_t>(degree + 1), b);
  return new KnotVector(degree, knots, -1);
}

// Takes the locations in list order until count is reached. Skipped ones use up nothing, and since
// distances are measured on the growing copy, a repeated location goes in once.
KnotVector* KnotVectorRefinerGivenLocations::RefineKnotVector(KnotVector& knots, int, int count,
                                                              std::vector<double>& locations) {
  if (!knots.selfCheck()) return nullptr;
  auto* out = new KnotVector(knots);
  const double a = knots.getStartParameter(), b = knots.getEndParameter(), tol = knots.getDefaultKnotTol();
  int added = 0;
  for (double t : locations) {
    if (added >= count) break;
    if (!std::isfinite(t) || !(t > a + tol) || !(t < b - tol) || NearestKnotDistance(*out, t) <= tol) continue;
    Insert(*out, t);
    ++added;
  }
  return out;
}

}  // namespace Vorn::ModlMath
