#pragma once
// Procedural surfaces that deform a base B-surface by displacement curves
// sitting at parameters of the base: bell-shaped, blend and hybrid fall-off
// across the curves. What is made (the surface, its displacement, its
// shapes) belongs to the returned surface, which belongs to the caller.

#include <vector>

#include "brenfold_export.h"
#include "reckon/surface.h"

namespace Vorn {
namespace ModlMath {
class ProceduralDisplacementCurve;
class ProceduralDisplacementSurface;
}  // namespace ModlMath

namespace ModlSurface {

// The boundary conditions a shaping caller gives the hybrid variant: 0 or
// less free, 1 tangent, 2 curvature, at the start and end of u and of v.
struct SurfaceShapingData {
  int uStartCondition = 0;
  int uEndCondition = 0;
  int vStartCondition = 0;
  int vEndCondition = 0;
};

class BRENFOLD_API ProceduralDisplacementSurfaceFactory {
 public:
  ProceduralDisplacementSurfaceFactory() {}
  ProceduralDisplacementSurfaceFactory(const ProceduralDisplacementSurfaceFactory&) {}
  virtual ~ProceduralDisplacementSurfaceFactory();

  // Cubic bell shapes of the width about each curve.
  ModlMath::ProceduralDisplacementSurface* GetBellShapedProceduralSurface(
      BSURF_DATA* base, std::vector<ModlMath::ProceduralDisplacementCurve*>& curves,
      const std::vector<double>& parameters, double width, bool direction) const;
  // Blend shapes; curves at the boundary of an open direction fall off by the
  // boundary shape value.
  ModlMath::ProceduralDisplacementSurface* GetBlendProceduralSurface(
      BSURF_DATA* base, std::vector<ModlMath::ProceduralDisplacementCurve*>& curves,
      const std::vector<double>& parameters, double width, bool direction, double boundaryShape) const;
  // Shapes from the shaping record's boundary conditions; curves and
  // parameters are sorted by parameter in place; the width is not used.
  ModlMath::ProceduralDisplacementSurface* GetHybridProceduralSurface(
      BSURF_DATA* base, std::vector<ModlMath::ProceduralDisplacementCurve*>& curves, std::vector<double>& parameters,
      double width, bool direction, SurfaceShapingData* shaping) const;
};

}  // namespace ModlSurface
}  // namespace Vorn
