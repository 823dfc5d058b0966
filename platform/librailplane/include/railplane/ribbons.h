#pragma once
// Ribbons: the faces along one side of a path, and the tangent and normal
// directions they give in a plane crossing the path.

#include <vector>

#include "curvefab/composite.h"
#include "railplane/evaluators.h"

namespace Vorn {
namespace PGS {

// The faces on one side of a rail, each over a stretch of the rail's parameter.
class Ribbon {
 public:
  struct Span {
    double from = 0.0, to = 0.0;
    int face = 0;
  };
  Ribbon(const csf::IParametricCurve& rail, bool left, std::vector<Span> spans);
  const csf::IParametricCurve& GetRail() const { return m_rail; }
  bool IsLeft() const { return m_left; }
  const std::vector<Span>& Spans() const { return m_spans; }
  // The face under t (the nearest stretch beyond the ends); 0 in a gap.
  int FaceAt(double t) const;

 private:
  const csf::IParametricCurve& m_rail;
  bool m_left;
  std::vector<Span> m_spans;
};

// Where the ribbon's faces leave gaps along the rail.
class RibbonNormalEvaluator {
 public:
  explicit RibbonNormalEvaluator(const Ribbon& ribbon) : m_ribbon(ribbon) {}
  // Parameters where one stretch ends and the next does not begin, or a
  // stretch has no face.
  std::vector<double> GetG0Discontinuities() const;

 private:
  const Ribbon& m_ribbon;
};

// The ribbon cut by the plane crossing the rail: the tangent axis runs in
// the plane along the face, away from the rail into it; the normal axis
// runs in the plane along the face normal.
class RibbonPlaneIntersect {
 public:
  // Borrows the ribbon. follow: cross into the next face at a stretch end.
  RibbonPlaneIntersect(const Ribbon* ribbon, bool follow);
  // Use the normal given to Evaluate instead of the rail's unit tangent.
  void SetCannotReEvaluatePlaneNormalOption(bool on) { m_keepNormal = on; }
  bool GetCannotReEvaluatePlaneNormalOption() const { return m_keepNormal; }
  // Writes both axes; raises 3680104 when the face under t cannot be read
  // and 3680101 when the plane contains the face normal.
  void Evaluate(double t, const csf::Vector3d& plane_normal, csf::Vector3d* tangent, csf::Vector3d* normal) const;
  const RibbonNormalEvaluator& GetNormalEvaluator() const { return m_normals; }
  const Ribbon& GetRibbon() const { return *m_ribbon; }

 private:
  const Ribbon* m_ribbon;
  RibbonNormalEvaluator m_normals;
  bool m_keepNormal = false;
};

// The x axis of a frame from a ribbon: the ribbon's tangent axis in the
// plane of the evaluator at t.
class RibbonAxisEvaluator {
 public:
  RibbonAxisEvaluator(const IPlaneEvaluator& planes, const RibbonPlaneIntersect& ribbon)
      : m_planes(planes), m_ribbon(ribbon) {}
  csf::Vector3d XAxis(double t, const csf::Vector3d& normal) const;
  const IPlaneEvaluator& GetPlaneEvaluator() const { return m_planes; }

 private:
  const IPlaneEvaluator& m_planes;
  const RibbonPlaneIntersect& m_ribbon;
};

}  // namespace PGS
}  // namespace Vorn
