// A piece of a B-spline surface over a parameter box: both knot vectors
// refined to full multiplicity at the box's ends (Boehm's insertion on the
// homogeneous net) and the poles between them kept.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "splinework/surface.h"

namespace Vorn::ModlMath {

namespace bspline_portion_detail {

using Row = std::vector<std::vector<double>>;  // poles of one curve, homogeneous

int Multiplicity(const std::vector<double>& knots, double t, double tol) {
  int m = 0;
  for (double k : knots)
    if (std::fabs(k - t) <= tol) ++m;
  return m;
}

// One insertion of t into every curve (all rows share the knots).
void InsertKnot(std::vector<double>& knots, int p, std::vector<Row>& rows, double t, double tol) {
  const int n = int(rows.front().size());
  int k = p;
  while (k + 1 < n && knots[size_t(k + 1)] <= t) ++k;
  const int s = Multiplicity(knots, t, tol);
  for (Row& poles : rows) {
    Row q(poles.size() + 1);
    for (int i = 0; i <= k - p; ++i) q[size_t(i)] = poles[size_t(i)];
    for (int i = k - s + 1; i <= n; ++i) q[size_t(i)] = poles[size_t(i - 1)];
    for (int i = k - p + 1; i <= k - s; ++i) {
      const double a = (t - knots[size_t(i)]) / (knots[size_t(i + p)] - knots[size_t(i)]);
      q[size_t(i)].resize(poles[size_t(i)].size());
      for (size_t c = 0; c < poles[size_t(i)].size(); ++c)
        q[size_t(i)][c] = a * poles[size_t(i)][c] + (1 - a) * poles[size_t(i - 1)][c];
    }
    poles = std::move(q);
  }
  knots.insert(std::upper_bound(knots.begin(), knots.end(), t), t);
}

// The rows cut to [a, b] with knots clamped there; false when empty.
bool Cut(std::vector<double>& knots, int p, std::vector<Row>& rows, double a, double b) {
  const double lo = knots[size_t(p)], hi = knots[knots.size() - size_t(p) - 1];
  const double tol = 1e-12 * std::max(1.0, hi - lo);
  a = std::max(a, lo);
  b = std::min(b, hi);
  if (!(b - a > tol)) return false;
  for (double t : {a, b})
    if (t > lo + tol && t < hi - tol)
      while (Multiplicity(knots, t, tol) < p) InsertKnot(knots, p, rows, t, tol);
  // Last index of a, first of b.
  int last = 0, first = int(knots.size()) - 1;
  for (int i = 0; i < int(knots.size()); ++i)
    if (knots[size_t(i)] <= a + tol) last = i;
  for (int i = int(knots.size()) - 1; i >= 0; --i)
    if (knots[size_t(i)] >= b - tol) first = i;
  const int startPole = last - p, endPole = first - 1;
  if (startPole < 0 || endPole < startPole) return false;
  std::vector<double> cut(size_t(p + 1), a);
  cut.insert(cut.end(), knots.begin() + last + 1, knots.begin() + first);
  cut.insert(cut.end(), size_t(p + 1), b);
  for (Row& poles : rows) poles = Row(poles.begin() + startPole, poles.begin() + endPole + 1);
  knots = cut;
  return true;
}

}  // namespace bspline_portion_detail

BSplineSurface* BSplineSurface::ExtractPortion(const double uRange[2], const double vRange[2]) const {
  using namespace bspline_portion_detail;
  if (!selfCheck()) return nullptr;
  ControlPolyhedron::Grid grid = m_net.getHomogeneousControlPoints();  // grid[iv][iu]
  std::vector<double> uk = m_u.getKnots(), vk = m_v.getKnots();
  // Along u: each v row is a curve in u.
  std::vector<Row> rows(grid.begin(), grid.end());
  if (!Cut(uk, m_u.getDegree(), rows, uRange[0], uRange[1])) return nullptr;
  // Along v: each u column is a curve in v.
  const size_t nu = rows.front().size(), nv = rows.size();
  std::vector<Row> columns(nu, Row(nv));
  for (size_t iv = 0; iv < nv; ++iv)
    for (size_t iu = 0; iu < nu; ++iu) columns[iu][iv] = rows[iv][iu];
  if (!Cut(vk, m_v.getDegree(), columns, vRange[0], vRange[1])) return nullptr;
  ControlPolyhedron::Grid out(columns.front().size(), Row(nu));
  for (size_t iu = 0; iu < nu; ++iu)
    for (size_t iv = 0; iv < columns[iu].size(); ++iv) out[iv][iu] = columns[iu][iv];
  ControlPolyhedron net;
  net.setHomogeneousControlPoints(out, m_net.isRational());
  auto piece = std::make_unique<BSplineSurface>(KnotVector(m_u.getDegree(), uk), KnotVector(m_v.getDegree(), vk), net);
  return piece->selfCheck() ? piece.release() : nullptr;
}

}  // namespace Vorn::ModlMath
