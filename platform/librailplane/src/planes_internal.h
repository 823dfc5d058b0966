#pragma once
// The plane rules and frame kinds the factory makes.

#include <vector>

#include "railplane/evaluators.h"
#include "railplane/ribbons.h"

namespace Vorn {
namespace PGS {

class NormalToPath : public IPlaneEvaluator {
 public:
  explicit NormalToPath(const csf::IParametricCurve& curve) : m_curve(curve) {}
  csf::Plane Evaluate(double t) const override;
  const csf::IParametricCurve& GetCurve() const override { return m_curve; }

 private:
  const csf::IParametricCurve& m_curve;
};

class NormalToVector : public IPlaneEvaluator {
 public:
  NormalToVector(const csf::IParametricCurve& curve, const csf::Vector3d& vector);
  csf::Plane Evaluate(double t) const override;
  const csf::IParametricCurve& GetCurve() const override { return m_curve; }

 private:
  const csf::IParametricCurve& m_curve;
  csf::Vector3d m_vector;
};

// The plane contains the vector: its normal is the tangent made perpendicular to it.
class NormalToPlane : public IPlaneEvaluator {
 public:
  NormalToPlane(const csf::IParametricCurve& curve, const csf::Vector3d& vector)
      : m_curve(curve), m_vector(vector.Normalized()) {}
  csf::Plane Evaluate(double t) const override;
  const csf::IParametricCurve& GetCurve() const override { return m_curve; }

 private:
  const csf::IParametricCurve& m_curve;
  csf::Vector3d m_vector;
};

class Revolve : public IPlaneEvaluator {
 public:
  Revolve(const csf::IParametricCurve& curve, const csf::Vector3d& point, const csf::Vector3d& axis)
      : m_curve(curve), m_point(point), m_axis(axis.Normalized()) {}
  csf::Plane Evaluate(double t) const override;
  const csf::IParametricCurve& GetCurve() const override { return m_curve; }

 private:
  const csf::IParametricCurve& m_curve;
  csf::Vector3d m_point, m_axis;
};

// Frames over a plane evaluator (borrowed); the kinds differ in their x axis.
class FrameEvaluator : public ICoordinateSystemEvaluator {
 public:
  explicit FrameEvaluator(const IPlaneEvaluator& planes) : m_planes(planes) {}
  Frame Evaluate(double t) const override;
  csf::Interval GetInterval() const override { return m_planes.GetInterval(); }
  bool IsClosed() const override { return m_planes.IsClosed(); }

 protected:
  virtual csf::Vector3d XAxis(double t, const csf::Plane& plane) const = 0;
  const IPlaneEvaluator& m_planes;
};

class RibbonFrame : public FrameEvaluator {
 public:
  RibbonFrame(const IPlaneEvaluator& planes, const RibbonAxisEvaluator& axes) : FrameEvaluator(planes), m_axes(axes) {}

 private:
  csf::Vector3d XAxis(double t, const csf::Plane& plane) const override;
  const RibbonAxisEvaluator& m_axes;
};

class FixedXFrame : public FrameEvaluator {
 public:
  FixedXFrame(const IPlaneEvaluator& planes, const csf::Vector3d& x) : FrameEvaluator(planes), m_x(x) {}

 private:
  csf::Vector3d XAxis(double t, const csf::Plane& plane) const override;
  csf::Vector3d m_x;
};

// An x axis at t0 carried along by the smallest rotation between the
// normals of neighbouring planes (no twist about them), on a grid fixed at
// construction; between grid points the same rotation from the nearest one.
class PropagatedFrame : public FrameEvaluator {
 public:
  PropagatedFrame(const IPlaneEvaluator& planes, const csf::Vector3d& x0, double t0, bool as_given);

 private:
  csf::Vector3d XAxis(double t, const csf::Plane& plane) const override;
  std::vector<double> m_t;
  std::vector<csf::Vector3d> m_normal, m_x;
};

}  // namespace PGS
}  // namespace Vorn
