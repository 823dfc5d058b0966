#pragma once
// Intermediate geometry of an algorithm put on the screen while it is
// developed: points, planes, axes, curves and surfaces as part entities, a
// temporary arrow head, and a printed grid of surface points. Kernel-unit
// inputs are made part units with pxsfac. Nothing is reported.

#include <vector>

#include "brenfold_export.h"
#include "foundry/types.h"
#include "reckon/bcurve.h"
#include "reckon/surface.h"

namespace Vorn {
namespace ModlMath {
class BSplineCurve;
}

namespace ModlUtils {

class BRENFOLD_API DebugDisplay {
 public:
  static void DebugDisplayPoint(const Math::Point3& point);    // kernel units
  static void DebugDisplayTqPoint(const Math::Point3& point);  // part units
  static void DebugDisplayPlane(const Math::Point3& origin, const Math::Vector3& normal);
  static void DebugDisplayAxis(const Math::Point3& origin, const Math::Vector3& direction);
  static void DebugDisplayTempDisplayAxis(const Math::Point3& origin, const Math::Vector3& direction);
  static void DebugDisplayOldBcurve(const BCURVE_DATA* curve);
  static void DebugDisplayNewBcurve(const ModlMath::BSplineCurve& curve);
  static void DebugDisplayVxCurve(int curve);
  static void DebugDisplayVxCurveArray(const std::vector<int>& curves);
  static void DebugDisplaySurface(const BSURF_DATA* surface);
  // A 50 x 50 grid over the surface's parameter range, printed to the
  // listing and shown as points. Null: nothing.
  static void DisplayBSurfacePoints(const BSURF_DATA* surface);
};

}  // namespace ModlUtils
}  // namespace Vorn
