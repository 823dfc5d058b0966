#pragma once
// Conversions between the three forms of a B-spline surface: the math
// library's BSplineSurface, the evaluator's B-surface record BSURF_DATA and
// kernel B-surfaces. Null inputs give null (or tag 0); what is made belongs
// to the caller (records are freed with ev4350, kernel surfaces deleted).
// Only the kernel crossings scale by the unit factors (pxsfac); weights never.

#include <vector>

#include "brenfold_export.h"
#include "reckon/surface.h"
#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {
class BSplineSurface;
}

namespace ModlSurface {

class BRENFOLD_API FFMBsplineSurfaceFactory {
 public:
  FFMBsplineSurfaceFactory() {}
  // The record as it stands: periodicity from the knots at a flagged seam,
  // weights only when they differ.
  ModlMath::BSplineSurface* CreateAbsBsplineSurface(BSURF_DATA* data) const;
  // A kernel B-surface, coordinates scaled to part units (pxsfac[1]).
  ModlMath::BSplineSurface* CreateAbsBsplineSurface(int surface) const;

 private:
  friend struct SurfaceFactoriesAccess;
  // Poles a flagged periodic knot sequence repeats at the seam in direction
  // 1 (u) or 2 (v); 0 otherwise.
  int GetNumOfDupCPForClosedBSurface(const BSURF_DATA* data, int direction, double tolerance) const;
  int GetNumOfDupCPForClosedBSurface(const VX_BSURF_sf_s* form, int direction, double tolerance) const;
  // Whether a clamped sequence the kernel calls periodic converts to a
  // periodic knot vector; continuity receives its seam continuity (-1 when
  // not).
  bool IsConversionToPeriodicNeeded(int degree, int knotCount, const int* multiplicities, int* continuity) const;
};

class BRENFOLD_API TQBsplineSurfaceFactory {
 public:
  TQBsplineSurfaceFactory() {}
  // A new record of the surface, knots and coordinates as they are.
  BSURF_DATA* CreateAbsBsplineSurface(ModlMath::BSplineSurface* surface) const;
};

class BRENFOLD_API TqSurfaceFactory {
 public:
  TqSurfaceFactory() = default;
  virtual ~TqSurfaceFactory();
  // A record of a surface in kernel units: knots mapped onto [0, 1] and
  // coordinates scaled to part units (pxsfac[1]).
  static BSURF_DATA* Create(const ModlMath::BSplineSurface& surface);
};

class BRENFOLD_API VXBsplineSurfaceFactory {
 public:
  VXBsplineSurfaceFactory() {}
  // A new kernel B-surface, coordinates scaled to kernel units (pxsfac[0]);
  // 0 when the kernel makes none.
  int CreateAbsBsplineSurface(ModlMath::BSplineSurface* surface) const;
};

}  // namespace ModlSurface
}  // namespace Vorn
