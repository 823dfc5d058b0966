#pragma once
// Control polygons: points of any dimension with weights (none for a
// non-rational polygon).

#include <cstddef>
#include <vector>

namespace Vorn {
namespace ModlMath {

class ControlPolygon {
 public:
  ControlPolygon() = default;
  ControlPolygon(const std::vector<std::vector<double>>& points, const std::vector<double>& weights = {});
  virtual ~ControlPolygon() = default;
  ControlPolygon(const ControlPolygon&) = default;
  ControlPolygon& operator=(const ControlPolygon&) = default;

  const std::vector<std::vector<double>>& getControlPoints() const { return m_points; }
  const std::vector<double>& getWeights() const { return m_weights; }
  const std::vector<double>& getControlPoint(int i) const { return m_points.at(static_cast<size_t>(i)); }
  int getSize() const { return static_cast<int>(m_points.size()); }
  int getDimension() const { return m_points.empty() ? 0 : static_cast<int>(m_points[0].size()); }
  bool isRational() const { return !m_weights.empty(); }
  double getWeight(int i) const { return m_weights.empty() ? 1.0 : m_weights.at(static_cast<size_t>(i)); }
  // Weighted coordinates followed by the weight.
  std::vector<double> getHomogeneousControlPoint(int i) const;
  // Multiplies the coordinates, not the weights.
  void scale(double factor);
  // Same dimension for every point, one positive weight per point when rational.
  bool selfCheck() const;

 private:
  std::vector<std::vector<double>> m_points;
  std::vector<double> m_weights;
};

class ControlPolygonFactory {
 public:
  // From count homogeneous 3D poles (w x, w y, w z, w): divided by the weight
  // when rational, the weights dropped otherwise.
  static ControlPolygon* Create(int count, const double* homogeneous, bool rational);
};

}  // namespace ModlMath
}  // namespace Vorn
