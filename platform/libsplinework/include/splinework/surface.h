#pragma once
// B-spline surfaces of any dimension: a control net over two knot vectors.
// Nets are grids with v outer and u inner: points[iv][iu]. Weights, when
// given, follow the same layout; an empty weight grid is a non-rational net.

#include <vector>

#include "splinework/curve.h"
#include "splinework/knot_vector.h"

namespace Vorn {
namespace ModlMath {

class ControlPolyhedron {
 public:
  using Grid = std::vector<std::vector<std::vector<double>>>;
  ControlPolyhedron() = default;
  ControlPolyhedron(const Grid& points, const std::vector<std::vector<double>>& weights = {});
  virtual ~ControlPolyhedron() = default;
  ControlPolyhedron(const ControlPolyhedron&) = default;
  ControlPolyhedron& operator=(const ControlPolyhedron&) = default;

  const Grid& getControlPoints() const { return m_points; }
  const std::vector<std::vector<double>>& getWeights() const { return m_weights; }
  int getUNumCp() const { return m_points.empty() ? 0 : static_cast<int>(m_points[0].size()); }
  int getVNumCp() const { return static_cast<int>(m_points.size()); }
  int getDimension() const;
  bool isRational() const { return !m_weights.empty(); }
  const std::vector<double>& getControlPoint(int iu, int iv) const;
  double getWeight(int iu, int iv) const;
  // Weighted coordinates followed by the weight (the weight 1 appended for a
  // non-rational net), in the same grid layout.
  Grid getHomogeneousControlPoints() const;
  // Takes a grid of homogeneous points (dimension + 1 values each); rational
  // tells whether the last value is kept as a weight.
  void setHomogeneousControlPoints(const Grid& homogeneous, bool rational);
  // A rectangular grid of one dimension, weights of its size and positive.
  bool selfCheck() const;

 private:
  Grid m_points;
  std::vector<std::vector<double>> m_weights;
};

class BSplineSurface : public AbsSurface {
 public:
  BSplineSurface(const KnotVector& u_knots, const KnotVector& v_knots, const ControlPolyhedron& net);
  ~BSplineSurface() override = default;
  BSplineSurface(const BSplineSurface&) = default;
  BSplineSurface& operator=(const BSplineSurface&) = default;

  const KnotVector& getUKnotVector() const { return m_u; }
  const KnotVector& getVKnotVector() const { return m_v; }
  const ControlPolyhedron& getControlPolyhedron() const { return m_net; }
  int getUDegree() const { return m_u.getDegree(); }
  int getVDegree() const { return m_v.getDegree(); }
  int getDimension() const { return m_net.getDimension(); }
  bool isRational() const { return m_net.isRational(); }

  // Derivative requests of any order (3-dimensional nets; the normal is the
  // unit Su x Sv, zero where it vanishes). False outside a valid net.
  bool Eval(double u, double v, const std::vector<int>& u_orders, const std::vector<int>& v_orders,
            std::vector<double>& results, double* normal) const override;
  // The knot ranges: degree .. size - degree - 1 of each knot vector.
  bool AskUvBox(double u_range[2], double v_range[2]) const override;
  // Knot sizes agree with the net: size = poles + degree + 1 each way.
  bool selfCheck() const;
  // Reverses the parameter of direction 0 (u) or 1 (v) over the same range:
  // S'(u, v) = S(a + b - u, v). Other directions do nothing.
  void reverse(int direction);
  // The iso curve at u, running along v on the v knot vector: a new curve
  // (rational when the net is), or null outside a valid net.
  BSplineCurve* makeUIsoParams(double u) const;
  // The piece over [u0, u1] x [v0, v1] (clamped into the surface's ranges)
  // as a new surface; null for an empty range or an invalid net.
  BSplineSurface* ExtractPortion(const double uRange[2], const double vRange[2]) const;

 private:
  KnotVector m_u;
  KnotVector m_v;
  ControlPolyhedron m_net;
};

}  // namespace ModlMath
}  // namespace Vorn
