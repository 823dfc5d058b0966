#pragma once
// Kernel B-curves and B-surfaces of libsplinework splines. Coordinates pass
// 1:1 (kernel units; nothing here scales); a periodic spline goes to the
// kernel without its wrapped poles, with one period of knots. The new
// kernel tag is the caller's (VX_ENTITY_delete or VX_GEOM_delete_single);
// 0 when the spline is not a sound 3D one or the kernel refuses it.

#include "splinework/curve.h"
#include "splinework/surface.h"

namespace Vorn {
namespace ModlMath {

class VxCurveFactory {
 public:
  static int CreateVxBCurve(const BSplineCurve* curve);
};

class VxSurfaceFactory {
 public:
  static int CreateVxBSurface(const BSplineSurface* surface);
};

// A kernel SP-curve on the surface from a curve in its (u, v) space (two
// coordinates, or three with the third ignored); 0 when the curve is not a
// sound one or the kernel refuses it.
int VxSpCurveCreate(int surface, const BSplineCurve* uvCurve);

}  // namespace ModlMath
}  // namespace Vorn
