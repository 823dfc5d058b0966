#pragma once
// The plane under a bounded-plane face rebuilt from the face's outer
// boundary: placed through the middle of points sampled on the boundary,
// turned the way the boundary's convex hull winds, and swapped in under the
// face by the kernel's surface replacement. Points are in part units unless
// said otherwise.

#include <vector>

#include "brenfold_export.h"
#include "foundry/memory.h"
#include "foundry/types.h"
#include "numerics/vec3.h"

namespace Vorn {
namespace ModlSurface {

class BRENFOLD_API BoundedPlaneUtility {
 public:
  using CurveList = std::vector<unsigned, Memory::SMAlloc<unsigned>>;

  BoundedPlaneUtility() = default;
  BoundedPlaneUtility(const BoundedPlaneUtility&) = default;
  BoundedPlaneUtility& operator=(const BoundedPlaneUtility&) = default;
  virtual ~BoundedPlaneUtility();

  // Rebuilds the plane of a kernel face from the boundary curves (all loops
  // one after another; loops[1] is the number of curves of the outer loop,
  // the only one used). 0 when the face got its new plane, 1 otherwise (the
  // face untouched).
  int ReplacePlane(int face, const CurveList& curves, const std::vector<int>& loops);

  // Debug display: a temporary segment, the hull's edges with their first
  // index, an arrow with "U" and "V" labels, and the listing of the curves'
  // end points.
  void DrawLineTemp(const double* points) const;
  void DrawConvexHull(const std::vector<double>& points, const std::vector<int>& hull) const;
  void DisplayConehead(const Math::Point3& point, const Math::Vector3& a, const Math::Vector3& b) const;
  void DebugPrintCurveEndingPoints(const CurveList& curves) const;

  double GetTolerance() const { return m_tolerance; }

 private:
  friend struct BoundedPlaneUtilityAccess;

  // The new plane (kernel tag, 0 for none) through the boundary, normal to
  // direction or against it (sense: true when used as given); point is a
  // point of the old plane in kernel units.
  int CreatePlane(const CurveList& curves, const std::vector<int>& loops, Math::Vector3 direction,
                  const Math::Point3& point, bool& sense);
  // Samples of the outer loop (three doubles a point) and their plane
  // coordinates (two a point); direction is turned to the samples' normal.
  // 0, or 1 for degenerate samples.
  int GetSampledPoints(const CurveList& curves, const std::vector<int>& loops, Math::Vector3& direction,
                       std::vector<double>& points, std::vector<double>& coords) const;
  void DecideCenterPoints(const std::vector<double>& points, Math::Point3& centre) const;
  // The surface under the face (sense false: the body turned over after);
  // 0, or 674516 with the part rolled back.
  int ReplaceSurface(int face, int surface, bool sense) const;

  double m_tolerance = 1e-6;
};

}  // namespace ModlSurface
}  // namespace Vorn
