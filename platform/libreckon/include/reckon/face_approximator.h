#pragma once
// B-surfaces of kernel faces: an approximating B-spline surface over the
// face's parameter box, in the kernel surface's own parameters and kernel
// units, and the B-surface data of a B-spline surface in part units.

#include "reckon/surface.h"
#include "splinework/surface.h"

namespace Vorn {
namespace ModlSurface {

class VXFaceApproximator {
 public:
  explicit VXFaceApproximator(int face) : m_face(face) {}
  virtual ~VXFaceApproximator() = default;
  // A new bicubic surface interpolating the face's kernel surface on a grid
  // over the face's parameter box, refined until the deviation at the cell
  // middles is within tolerance (kernel units) or the grid reaches 64 x 64
  // cells; max_error gets the deviation reached. type asks the kind of
  // approximation: 1 (the only one) the cubic net, and comes back 1.
  // start_edge names the edge the parameters start from; 0 keeps the
  // surface's own. Null (type 0, max_error untouched) when the face, its
  // surface or an evaluation fails, or for another type. The caller deletes
  // the result.
  ModlMath::BSplineSurface* Approximate(int& type, int start_edge, double tolerance, double& max_error) const;

  // The algorithm version its callers set (90 for the bridge curves).
  int m_algorithmVersion = 0;

 private:
  int m_face;
};

class TQBsplineSurfaceFactory {
 public:
  // New B-surface data of the surface (a 3-dimensional net), its poles
  // scaled from kernel to part units (pxsfac), knots and weights as they
  // are; null for an invalid surface. Freed with ev4350.
  static BSURF_DATA* CreateAbsBsplineSurface(const ModlMath::BSplineSurface* surface);
};

}  // namespace ModlSurface
}  // namespace Vorn
