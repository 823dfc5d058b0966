#pragma once
// Bridge curves between two end conditions on wall faces: a cubic Bezier,
// a fit through guide points with G0 to G2 ends pulled onto the walls, an
// SP-curve in one face's (u, v) domain and a chain of SP-curves across a
// wall of several faces. Kernel units throughout. Nothing is raised: the
// SP-curve operations return 0 or a code below, the others null or an out
// tag left as the caller preset it. Curves returned belong to the caller.

#include <vector>

#include "brenfold_export.h"
#include "foundry/types.h"
#include "splinework/contact.h"
#include "splinework/curve.h"
#include "surfaces/math/modl_math_memory.h"
#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {

// Codes of the SP-curve bridges.
enum : int {
  BRIDGE_CURVE_face_not_alive = 4015354,
  BRIDGE_CURVE_end_off_face = 4015355,
  BRIDGE_CURVE_no_face_point = 4015356,
  BRIDGE_CURVE_no_fit = 4015358,
};

// Samples taken along a bridge for its projections onto the faces.
inline constexpr int kBridgeSampleCount = 100;

class BRENFOLD_API BridgeCurveOnSurface {
 public:
  VORN_MODLMATH_CLASS_MEMORY
  using Points = std::vector<std::vector<double>>;

  BridgeCurveOnSurface() = default;
  ~BridgeCurveOnSurface() = default;

  // 1 to 24; any other value is ignored.
  void SetBridgeCurveDegree(int degree);
  int GetBridgeCurveDegree() const { return m_bridgeCurveDegree; }

  // The cubic Bezier from start to end along the two tangents, inner
  // control points a third of the chord in; null for a tangent of squared
  // length 1e-10 or less. The dimension is that of start.
  BSplineCurve* CubicBezierInterpolation(const std::vector<double>& start, const std::vector<double>& end,
                                         const std::vector<double>& startTangent,
                                         const std::vector<double>& endTangent) const;
  // A fit through start, the points and end over [0, 1] within tolerance,
  // G1 at an end whose tangent list is given (its first entry), else G0;
  // null for an empty start point or when no fit results.
  BSplineCurve* CurveFittingWithEndConstraints(const Points& points, const std::vector<double>& start,
                                               const std::vector<double>& end, const Points& startTangents,
                                               const Points& endTangents, double tolerance) const;
  // A kernel B-curve from start to end through the guide points, its
  // interior pulled onto the wall faces; curve is untouched when none is
  // made (an empty face list, a failed fit).
  void CreateBridgeCurve(const std::vector<Math::Point3>& guidePoints, const CurvePointGeomInfo& start,
                         const CurvePointGeomInfo& end, const std::vector<int>& faces, double tolerance,
                         int& curve) const;
  // An SP-curve on the face from start to end (through the guide points'
  // projections when given): 0, or a code above. On 0 the tag is set unless
  // the final fit made no curve.
  int CreateBridgeSPCurve(const std::vector<Math::Point3>& guidePoints, const CurvePointGeomInfo& start,
                          const CurvePointGeomInfo& end, int face, double tolerance, int& spcurve) const;
  // One SP-curve per face crossed, in the order of crossing: 0 (even with
  // no curve), or a code above; one face behaves as the one-face bridge.
  int CreateBridgeSPCurve(const std::vector<Math::Point3>& guidePoints, const CurvePointGeomInfo& start,
                          const CurvePointGeomInfo& end, const std::vector<int>& faces, double tolerance,
                          std::vector<int>& spcurves) const;

 private:
  friend struct BridgeCurveOnSurfaceAccess;

  bool IsPointOnFacePrecise(const Math::Point3& point, int face) const;
  bool IsPointOnFaceApproximate(const Math::Point3& point, int face, std::vector<double>& parameters,
                                double tolerance) const;
  bool CalculateClosestPointOfFace(const Math::Point3& point, const std::vector<int>& faces, Math::Point3& closest,
                                   std::vector<double>& uv, int& face) const;
  bool CalculateClosestPointOfEdge(int geometry, int edge, Math::Point3& point) const;
  void MakeSamplePointsOnCurve(int n, double start, double end, const BSplineCurve* curve,
                               std::vector<Math::Point3>& points, std::vector<double>& parameters) const;
  BSplineCurve* CubicBezierInterpolationWithDomain(const std::vector<double>& start, const std::vector<double>& end,
                                                   const std::vector<double>& startTangent,
                                                   const std::vector<double>& endTangent,
                                                   const VX_UVBOX_s& box) const;
  BSplineCurve* CreateLine(const std::vector<double>& start, const std::vector<double>& end) const;
  void CreateBridgeCurveSimple(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end, int& curve) const;

  BSplineCurve* CurveFittingWithGxEndConstraints(const Points& guidePoints, const CurvePointGeomInfo& start,
                                                 const CurvePointGeomInfo& end, double tolerance) const;

  int CreateBridgeSPCurveSimple(const CurvePointGeomInfo& start, const CurvePointGeomInfo& end, int face,
                                double tolerance, int& spcurve) const;
  int CreateBridgeSPCurveWithInteriorPoints(const std::vector<Math::Point3>& guidePoints,
                                            const CurvePointGeomInfo& start, const CurvePointGeomInfo& end, int face,
                                            double tolerance, int& spcurve) const;
  void CalculateTangentOfParameterDomain(const std::vector<double>& parameter, int face,
                                         const std::vector<double>& tangent, std::vector<double>& out) const;
  void AdjustCrossSeamParametersForPeriodic(int index, double period, Points& points) const;
  void DeleteEqualAndRemovablePoint(std::vector<Points>& partitions, std::vector<std::vector<int>>& flags) const;

  void MakePartitionsOfVector(const std::vector<int>& starts, const Points& points, const std::vector<int>& flags,
                              std::vector<Points>& partitions, std::vector<std::vector<int>>& partitionFlags) const;
  void AdjustPartitionsByInsertingEdgePoint(const BSplineCurve* bridge, const std::vector<int>& starts,
                                            const std::vector<int>& partitionFaces,
                                            const std::vector<Math::Point3>& points3d, const Points& uvPoints,
                                            std::vector<Points>& partitions,
                                            std::vector<std::vector<int>>& partitionFlags) const;

  int m_bridgeCurveDegree = 3;
  // The coarse samples of a bridge and the fine samples of a face change;
  // only the tests take fewer.
  int m_sampleCount = kBridgeSampleCount;
};

}  // namespace ModlMath
}  // namespace Vorn
