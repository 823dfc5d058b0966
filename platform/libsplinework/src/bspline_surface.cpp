// B-spline surfaces: control nets and tensor-product evaluation.

#include "splinework/surface.h"

#include <algorithm>
#include <cmath>

#include "numerics/bspline_basis.h"

namespace Vorn::ModlMath {

ControlPolyhedron::ControlPolyhedron(const Grid& points, const std::vector<std::vector<double>>& weights)
    : m_points(points), m_weights(weights) {}

// Read from the first pole alone. That the others agree is established by selfCheck, not here.
int ControlPolyhedron::getDimension() const {
  return m_points.empty() || m_points[0].empty() ? 0 : static_cast<int>(m_points[0][0].size());
}

// The arguments are u first, but the grid is indexed v first. An index outside the net throws
// std::out_of_range.
const std::vector<double>& ControlPolyhedron::getControlPoint(int iu, int iv) const {
  return m_points.at(static_cast<size_t>(iv)).at(static_cast<size_t>(iu));
}

// Answering 1 for a net without weights lets the evaluators use one weighted formula for both
// kinds.
double ControlPolyhedron::getWeight(int iu, int iv) const {
  return m_weights.empty() ? 1.0 : m_weights.at(static_cast<size_t>(iv)).at(static_cast<size_t>(iu));
}

ControlPolyhedron::Grid ControlPolyhedron::getHomogeneousControlPoints() const {
  Grid out = m_points;
  for (int iv = 0; iv < getVNumCp(); ++iv)
    for (int iu = 0; iu < static_cast<int>(out[iv].size()); ++iu) {
      const double w = getWeight(iu, iv);
      // The coordinates are scaled before the weight is appended, or the weight would be
      // multiplied by itself. A pole (2, 4, 0) of weight 0.5 becomes (1, 2, 0, 0.5).
      for (double& c : out[iv][iu]) c *= w;
      out[iv][iu].push_back(w);
    }
  return out;
}

void ControlPolyhedron::setHomogeneousControlPoints(const Grid& homogeneous, bool rational) {
  m_points.assign(homogeneous.size(), {});
  // A non-rational net gets no weight rows at all, which is what isRational tests. Rows of ones
  // would make it rational.
  m_weights.assign(rational ? homogeneous.size() : 0, {});
  for (size_t iv = 0; iv < homogeneous.size(); ++iv)
    for (const std::vector<double>& h : homogeneous[iv]) {
      const double w = h.empty() ? 1.0 : h.back();
      std::vector<double> p(h.begin(), h.empty() ? h.end() : h.end() - 1);
      // A zero weight leaves the coordinates undivided and is stored, and selfCheck then rejects
      // the net. For a non-rational net the last value is dropped without dividing by it.
      if (rational && w != 0)
        for (double& c : p) c /= w;
      m_points[iv].push_back(p);
      if (rational) m_weights[iv].push_back(w);
    }
}

// The evaluators index the net by the size of its first row, so every row must match that size and
// every pole the first one's dimension.
bool ControlPolyhedron::selfCheck() const {
  const int nu = getUNumCp(), dim = getDimension();
  if (m_points.empty() || nu == 0 || dim == 0) return false;
  for (const auto& row : m_points) {
    if (static_cast<int>(row.size()) != nu) return false;
    for (const auto& p : row)
      if (static_cast<int>(p.size()) != dim) return false;
  }
  if (m_weights.empty()) return true;
  if (m_weights.size() != m_points.size()) return false;
  for (const auto& row : m_weights) {
    if (static_cast<int>(row.size()) != nu) return false;
    // Written so that a NaN weight fails too, along with zero and negative ones.
    for (double w : row)
      if (!(w > 0)) return false;
  }
  return true;
}

BSplineSurface::BSplineSurface(const KnotVector& u_knots, const KnotVector& v_knots, const ControlPolyhedron& net)
    : m_u(u_knots), m_v(v_knots), m_net(net) {}

// The knot counts are tied to the net in each direction: 4 poles at degree 3 need 8 knots. With
// this, the spans found for evaluation stay within the poles.
bool BSplineSurface::selfCheck() const {
  return m_u.selfCheck() && m_v.selfCheck() && m_net.selfCheck() &&
         m_u.getSize() == m_net.getUNumCp() + m_u.getDegree() + 1 &&
         m_v.getSize() == m_net.getVNumCp() + m_v.getDegree() + 1;
}

// Either range pointer may be null when the caller wants only the other one. An invalid surface
// leaves both untouched.
bool BSplineSurface::AskUvBox(double u_range[2], double v_range[2]) const {
  if (!selfCheck()) return false;
  if (u_range) {
    u_range[0] = m_u.getStartParameter();
    u_range[1] = m_u.getEndParameter();
  }
  if (v_range) {
    v_range[0] = m_v.getStartParameter();
    v_range[1] = m_v.getEndParameter();
  }
  return true;
}

// Collapses the net along u: each v row is blended with the same u basis values into one pole of
// the curve. The caller owns the result.
BSplineCurve* BSplineSurface::makeUIsoParams(double u) const {
  if (!selfCheck() || !std::isfinite(u)) return nullptr;
  const int pu = getUDegree(), ou = pu + 1, dim = getDimension();
  const int su = m_u.FindSpan(u);
  std::vector<double> bu(static_cast<size_t>(ou));
  NUM_bspline_basis_derivs(su, u, ou, m_u.getKnots().data(), 0, bu.data());
  const bool rational = isRational();
  std::vector<std::vector<double>> points;
  std::vector<double> weights;
  for (int iv = 0; iv < m_net.getVNumCp(); ++iv) {
    // Sums the weighted coordinates, with the weight in the last slot. For a non-rational net that
    // slot sums to 1 up to rounding and is not used.
    std::vector<double> h(static_cast<size_t>(dim) + 1, 0.0);
    for (int i = 0; i < ou; ++i) {
      const int iu = su - pu + i;
      const double w = m_net.getWeight(iu, iv);
      const std::vector<double>& p = m_net.getControlPoint(iu, iv);
      for (int c = 0; c < dim; ++c) h[static_cast<size_t>(c)] += bu[static_cast<size_t>(i)] * w * p[static_cast<size_t>(c)];
      h[static_cast<size_t>(dim)] += bu[static_cast<size_t>(i)] * w;
    }
    const double w = h[static_cast<size_t>(dim)];
    if (rational && !(w > 0)) return nullptr;
    std::vector<double> point(h.begin(), h.begin() + dim);
    if (rational) {
      for (double& c : point) c /= w;
      weights.push_back(w);
    }
    points.push_back(std::move(point));
  }
  // The v knots carry over unchanged because one pole came from each v row, so their count still
  // fits.
  return new BSplineCurve(m_v, ControlPolygon(points, weights));
}

namespace {

double SurfaceBinomial(int n, int k) {
  double b = 1;
  for (int i = 1; i <= k; ++i) b = b * (n - k + i) / i;
  return b;
}

}  // namespace

bool BSplineSurface::Eval(double u, double v, const std::vector<int>& u_orders, const std::vector<int>& v_orders,
                          std::vector<double>& results, double* normal) const {
  results.clear();
  if (u_orders.size() != v_orders.size() || !selfCheck() || getDimension() != 3 || !std::isfinite(u) ||
      !std::isfinite(v))
    return false;
  // A normal needs both first derivatives even when the caller requests none, so the tables are
  // made large enough to hold them.
  int mu = normal ? 1 : 0, mv = normal ? 1 : 0;
  for (size_t k = 0; k < u_orders.size(); ++k) {
    if (u_orders[k] < 0 || v_orders[k] < 0) return false;
    mu = std::max(mu, u_orders[k]);
    mv = std::max(mv, v_orders[k]);
  }
  const int pu = getUDegree(), pv = getVDegree(), ou = pu + 1, ov = pv + 1;
  const int su = m_u.FindSpan(u), sv = m_v.FindSpan(v);
  // The basis is computed only up to the degrees. Higher requested orders find zeros in the
  // homogeneous table, yet may still be nonzero for a rational surface after the division by the
  // weight.
  const int nu = std::min(mu, pu), nv = std::min(mv, pv);
  std::vector<double> bu(static_cast<size_t>((nu + 1) * ou)), bv(static_cast<size_t>((nv + 1) * ov));
  NUM_bspline_basis_derivs(su, u, ou, m_u.getKnots().data(), nu, bu.data());
  NUM_bspline_basis_derivs(sv, v, ov, m_v.getKnots().data(), nv, bv.data());
  // Homogeneous derivatives A(k, l) (x, y, z, w), zero above the degrees.
  auto at = [&](int k, int l) { return static_cast<size_t>(4 * (k * (mv + 1) + l)); };
  // Four values for each pair of orders, with v orders adjacent. The at helper and this size must
  // use the same row length, mv + 1.
  std::vector<double> a(static_cast<size_t>(4 * (mu + 1) * (mv + 1)), 0.0);
  for (int k = 0; k <= nu; ++k)
    for (int l = 0; l <= nv; ++l)
      for (int i = 0; i < ou; ++i)
        for (int j = 0; j < ov; ++j) {
          const int iu = su - pu + i, iv = sv - pv + j;
          // Only ou times ov poles affect the point, 16 for a bicubic, and each contributes the
          // product of its u and v basis values.
          const double b = bu[static_cast<size_t>(k * ou + i)] * bv[static_cast<size_t>(l * ov + j)];
          const double w = m_net.getWeight(iu, iv);
          const std::vector<double>& p = m_net.getControlPoint(iu, iv);
          for (int c = 0; c < 3; ++c) a[at(k, l) + c] += b * w * p[c];
          a[at(k, l) + 3] += b * w;
        }
  // Derivatives of the rational surface from the homogeneous ones.
  std::vector<double> s(static_cast<size_t>(3 * (mu + 1) * (mv + 1)), 0.0);
  auto sat = [&](int k, int l) { return static_cast<size_t>(3 * (k * (mv + 1) + l)); };
  const double w0 = a[at(0, 0) + 3];
  if (!(std::fabs(w0) > 0)) return false;
  // Both orders must rise, since each entry subtracts products of weight derivatives with finished
  // lower entries. For order (1, 1) that is (A(1,1) - w(0,1) S(1,0) - w(1,0) S(0,1) - w(1,1)
  // S(0,0)) / w0.
  for (int k = 0; k <= mu; ++k)
    for (int l = 0; l <= mv; ++l) {
      double d[3] = {a[at(k, l)], a[at(k, l) + 1], a[at(k, l) + 2]};
      for (int j = 1; j <= l; ++j)
        for (int c = 0; c < 3; ++c) d[c] -= SurfaceBinomial(l, j) * a[at(0, j) + 3] * s[sat(k, l - j) + c];
      for (int i = 1; i <= k; ++i) {
        for (int c = 0; c < 3; ++c) d[c] -= SurfaceBinomial(k, i) * a[at(i, 0) + 3] * s[sat(k - i, l) + c];
        for (int j = 1; j <= l; ++j)
          for (int c = 0; c < 3; ++c)
            d[c] -= SurfaceBinomial(k, i) * SurfaceBinomial(l, j) * a[at(i, j) + 3] * s[sat(k - i, l - j) + c];
      }
      for (int c = 0; c < 3; ++c) s[sat(k, l) + c] = d[c] / w0;
    }
  // Three values per request, in the order asked: u orders 0, 1 with v orders 0, 0 give S and then
  // Su, six numbers. Empty lists give no results, though a normal is still filled in.
  for (size_t r = 0; r < u_orders.size(); ++r)
    for (int c = 0; c < 3; ++c) results.push_back(s[sat(u_orders[r], v_orders[r]) + c]);
  if (normal) {
    const double* du = &s[sat(1, 0)];
    const double* dv = &s[sat(0, 1)];
    double n[3] = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2], du[0] * dv[1] - du[1] * dv[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Where the two tangents are parallel or one vanishes, as at a pole of the surface, the normal
    // is zero and the call still succeeds, so callers must test for it.
    for (int c = 0; c < 3; ++c) normal[c] = len > 0 ? n[c] / len : 0.0;
  }
  return true;
}

// Reversing a single direction also turns the normal round, because one factor of Su x Sv changes
// sign. Reversing both directions restores it.
void BSplineSurface::reverse(int direction) {
  if (direction != 0 && direction != 1) return;
  KnotVector& kv = direction == 0 ? m_u : m_v;
  std::vector<double> k = kv.getKnots();
  const double s = kv.getStartParameter(), e = kv.getEndParameter();
  std::reverse(k.begin(), k.end());
  // Mirrors each knot within the old range: at degree 2, 0, 0, 0, 1, 4, 4, 4 becomes 0, 0, 0, 3,
  // 4, 4, 4.
  for (double& x : k) x = s + e - x;
  kv.setKnotVector(k);
  ControlPolyhedron::Grid points = m_net.getControlPoints();
  std::vector<std::vector<double>> weights = m_net.getWeights();
  // Rows run along v, so reversing u turns each row round, while reversing v turns the order of
  // the rows. Weights follow the same way to stay with their poles.
  if (direction == 0) {
    for (auto& row : points) std::reverse(row.begin(), row.end());
    for (auto& row : weights) std::reverse(row.begin(), row.end());
  } else {
    std::reverse(points.begin(), points.end());
    std::reverse(weights.begin(), weights.end());
  }
  m_net = ControlPolyhedron(points, weights);
}

}  // namespace Vorn::ModlMath
