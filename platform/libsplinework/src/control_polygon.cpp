// Control polygons.

#include "splinework/control_polygon.h"

namespace Vorn::ModlMath {

ControlPolygon::ControlPolygon(const std::vector<std::vector<double>>& points, const std::vector<double>& weights)
    : m_points(points), m_weights(weights) {}

// Point (1, 2) with weight 0.5 gives (0.5, 1, 0.5): one entry more than the dimension, the weight
// last.
std::vector<double> ControlPolygon::getHomogeneousControlPoint(int i) const {
  const double w = getWeight(i);
  std::vector<double> h = getControlPoint(i);
  for (double& c : h) c *= w;
  h.push_back(w);
  return h;
}

// Weights stay as they are; scaling them too would cancel out in the homogeneous division.
void ControlPolygon::scale(double factor) {
  for (auto& p : m_points)
    for (double& c : p) c *= factor;
}

// Requires at least one point and one common, non-zero dimension. No weights means non-rational;
// otherwise there must be one per point.
bool ControlPolygon::selfCheck() const {
  if (m_points.empty()) return false;
  const size_t d = m_points[0].size();
  for (const auto& p : m_points)
    if (p.size() != d || d == 0) return false;
  if (m_weights.empty()) return true;
  if (m_weights.size() != m_points.size()) return false;
  for (double w : m_weights)
    if (!(w > 0.0)) return false;
  return true;
}

ControlPolygon* ControlPolygonFactory::Create(int count, const double* homogeneous, bool rational) {
  std::vector<std::vector<double>> points;
  std::vector<double> weights;
  for (int i = 0; i < count && homogeneous; ++i) {
    // The stride is four doubles even for non-rational input, whose fourth entry is ignored. A
    // null array gives an empty polygon.
    const double* h = homogeneous + 4 * i;
    const double w = rational ? h[3] : 1.0;
    points.push_back({h[0] / w, h[1] / w, h[2] / w});
    if (rational) weights.push_back(w);
  }
  return new ControlPolygon(points, weights);
}

}  // namespace Vorn::ModlMath
