#pragma once
// Kernel curve services the washout shares: safe deletion of geometry,
// trimming against wall faces or a sphere, the nearest point of a face's
// boundary, and refits as B-splines with end conditions. No state; kernel
// units throughout.

#include <vector>

#include "brenfold_export.h"
#include "foundry/types.h"
#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {

class BSplineCurve;
class CurvePointGeomInfo;

class BRENFOLD_API AfbWashoutUtility {
 public:
  // Deletes the geometry when it is not 0 and the kernel still has it;
  // the reference becomes 0 either way.
  static void VxGeomDeleteSingle(int& geometry);
  // VxGeomDeleteSingle on every entry, then the list emptied.
  static void FreeTempVXCurveArray(std::vector<int>& curves);

  // The point of the face's boundary nearest to the point (kernel units):
  // the nearest point, the boundary entity it lies on (an edge, or a vertex
  // of one) and the distance, answering true. False when the face is 0, has
  // no edges or the kernel finds no range; the nearest point is then
  // (0, 0, 0), the entity 0 and the distance 1e10.
  static bool GetClosestPointOnFaceBoundary(const VX_VECTOR_s& point, int face, VX_VECTOR_s& nearest, int& boundary,
                                            double& distance);

  // The part of the curve that leaves the wall nearest the point on the
  // side its normal points to (the other side when reverse): a new curve,
  // or 0. The last argument is not read.
  static int TrimCurveWithFaces(int curve, const std::vector<int>& faces, bool reverse, const VX_VECTOR_s& point,
                                double unused);
  // The part of the curve inside the sphere: a new curve, a copy of the
  // whole when it never crosses the sphere, or 0 for a sliver.
  static int TrimCurveWithSphere(int curve, const Math::Point3& centre, double radius, double tolerance);

  // Refits of kernel curves (null or 0 when the approximation gives none;
  // the inputs are left as they are).
  static BSplineCurve* ApproximateVXCurve(int curve, int degree, double tolerance);
  static BSplineCurve* ApproximateVXCurveWithEndConstraints(int curve, const Math::Vector3& startTangent,
                                                            const Math::Vector3& endTangent, int degree,
                                                            double tolerance);
  static int RebuildVXCurveWithEndConstraints(int curve, const Math::Vector3& startTangent,
                                              const Math::Vector3& endTangent, int degree, double tolerance);
  static BSplineCurve* ApproximateVXCurveList(const std::vector<int>& curves, int degree, double tolerance);
  // The chain refitted to start in curvature contact with the condition
  // (continuity 2 only) and to end at the point: a new kernel B-curve, or 0.
  static int G2G0ApproximateVXCurveList(const CurvePointGeomInfo& start, const Math::Point3& end,
                                        std::vector<int>& curves, int degree, double tolerance);
};

}  // namespace ModlMath
}  // namespace Vorn
