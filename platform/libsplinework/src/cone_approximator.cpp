// Cylinders and cones as rational B-spline surfaces, and Melkman's hull.

#include "splinework/cone_approximator.h"

#include <cmath>
#include <deque>

#include "numerics/vec3.h"

namespace Vorn::ModlMath {

ConeApproximator::ConeApproximator(const std::vector<double>& start, const std::vector<double>& end,
                                   const std::vector<double>& origin, const std::vector<double>& axis)
    : m_start(start), m_end(end), m_origin(origin), m_axis(axis) {}

BSplineSurface* ConeApproximator::Approximate(int level, double tolerance, double* max_error) const {
  (void)tolerance;
  if (max_error) *max_error = 0;
  if (level < 2 || level > 9 || m_start.size() != 3 || m_end.size() != 3 || m_origin.size() != 3 ||
      m_axis.size() != 3)
    return nullptr;
  double z[3];
  if (!Math::unit(m_axis.data(), 1e-300, z)) return nullptr;
  // Each end: its foot on the axis, its radius and the radial direction.
  double foot[2][3], radius[2], x[3] = {0, 0, 0};
  const std::vector<double>* ends[2] = {&m_start, &m_end};
  bool have_x = false;
  for (int e = 0; e < 2; ++e) {
    double d[3], r[3];
    Math::difference(ends[e]->data(), m_origin.data(), d);
    Math::add_scaled(m_origin.data(), Math::dot(d, z), z, foot[e]);
    Math::difference(ends[e]->data(), foot[e], r);
    radius[e] = Math::length(r);
    if (!have_x && radius[e] > 1e-12 * (1.0 + Math::length(d))) have_x = Math::unit(r, 0.0, x);
  }
  if (!have_x) return nullptr;
  double y[3];
  Math::cross(z, x, y);
  // Rational quadratic full circle: 9 poles, corners weighted sqrt(1/2).
  const double w = std::sqrt(0.5);
  const double cx[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, cy[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  ControlPolyhedron::Grid points(2, std::vector<std::vector<double>>(9, std::vector<double>(3)));
  std::vector<std::vector<double>> weights(2, std::vector<double>(9));
  for (int e = 0; e < 2; ++e)
    for (int i = 0; i < 9; ++i) {
      for (int c = 0; c < 3; ++c) points[e][i][c] = foot[e][c] + radius[e] * (cx[i] * x[c] + cy[i] * y[c]);
      weights[e][i] = i % 2 ? w : 1.0;
    }
  // Raise u to the level through the circle curve of each row.
  const KnotVector circle(2, {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1});
  ControlPolyhedron::Grid rows(2);
  std::vector<std::vector<double>> row_weights(2);
  KnotVector u_knots;
  for (int e = 0; e < 2; ++e) {
    BSplineCurve row(circle, ControlPolygon(points[e], weights[e]));
    if (level > 2 && !row.elevateDegree(level - 2)) return nullptr;
    rows[e] = row.getControlPolygon().getControlPoints();
    row_weights[e] = row.getControlPolygon().getWeights();
    u_knots = row.getKnotVector();
  }
  auto* s = new BSplineSurface(u_knots, KnotVector(1, {0, 0, 1, 1}), ControlPolyhedron(rows, row_weights));
  if (max_error) {
    // Distance from the cone at the span middles along both rows and between.
    double worst = 0;
    std::vector<double> at;
    for (int i = 0; i < 8; ++i)
      for (double v : {0.0, 0.5, 1.0}) {
        const double u = (i + 0.5) / 8.0;
        if (!s->Eval(u, v, {0}, {0}, at, nullptr)) continue;
        double f[3], r[3], d[3];
        for (int c = 0; c < 3; ++c) f[c] = foot[0][c] + v * (foot[1][c] - foot[0][c]);
        Math::difference(at.data(), f, r);
        Math::add_scaled(r, -Math::dot(r, z), z, d);
        worst = std::max(worst, std::fabs(Math::length(d) - (radius[0] + v * (radius[1] - radius[0]))));
      }
    *max_error = worst;
  }
  return s;
}

bool MelkmanHull2D::GetConvexHull(const std::vector<double>& xy, std::vector<int>& indices) {
  indices.clear();
  const int n = static_cast<int>(xy.size() / 2);
  if (n < 3) return false;
  auto turn = [&](int o, int a, int b) {
    const double u[2] = {xy[2 * a] - xy[2 * o], xy[2 * a + 1] - xy[2 * o + 1]};
    const double v[2] = {xy[2 * b] - xy[2 * o], xy[2 * b + 1] - xy[2 * o + 1]};
    return Math::cross2(u, v);
  };
  // Start from the first three points that are not on one line.
  int k = 2;
  while (k < n && turn(0, 1, k) == 0.0) ++k;
  if (k >= n) return false;
  std::deque<int> d;
  if (turn(0, 1, k) > 0) {
    d = {k, 0, 1, k};
  } else {
    d = {k, 1, 0, k};
  }
  for (int i = k + 1; i < n; ++i) {
    const size_t m = d.size();
    if (turn(d[m - 2], d[m - 1], i) > 0 && turn(d[0], d[1], i) > 0) continue;
    while (d.size() > 2 && turn(d[d.size() - 2], d[d.size() - 1], i) <= 0) d.pop_back();
    d.push_back(i);
    while (d.size() > 2 && turn(i, d[0], d[1]) <= 0) d.pop_front();
    d.push_front(i);
  }
  // The deque runs anticlockwise from its first element; walk it the way
  // the polyline winds (the order of its indices along the polyline).
  indices.assign(d.begin(), d.end());
  indices.pop_back();
  // Rotate so the smallest index leads, then choose the direction in which
  // the indices increase.
  size_t lead = 0;
  for (size_t i = 1; i < indices.size(); ++i)
    if (indices[i] < indices[lead]) lead = i;
  std::rotate(indices.begin(), indices.begin() + static_cast<long>(lead), indices.end());
  if (indices.size() > 2 && indices[1] > indices.back()) {
    std::reverse(indices.begin() + 1, indices.end());
  }
  indices.push_back(indices[0]);
  return indices.size() >= 4;
}

}  // namespace Vorn::ModlMath
