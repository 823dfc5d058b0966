// B-surface records in part units of math-library surfaces in kernel units.

#include "numerics/scale.h"
#include "splinework/surface.h"
#include "surfaces/math/ModlSurface_SurfaceFactories.h"
#include "surfaces/math/surface_factory_internal.h"

namespace Vorn::ModlSurface {

TqSurfaceFactory::~TqSurfaceFactory() = default;

BSURF_DATA* TqSurfaceFactory::Create(const ModlMath::BSplineSurface& surface) {
  ModlMath::KnotVector u = surface.getUKnotVector(), v = surface.getVKnotVector();
  u.transformKnots(0, 1);
  v.transformKnots(0, 1);
  return factory_detail::RecordOf(u, v, surface.getControlPolyhedron(), pxsfac[1]);
}

}  // namespace Vorn::ModlSurface
