#pragma once
// Services of the face blend washout that other subsystems use.

#include "brenfold_export.h"
#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {

class BRENFOLD_API AfbWashoutUtility {
 public:
  // The point of the face's boundary nearest to the point (kernel units):
  // the nearest point, the boundary entity it lies on (an edge, or a vertex
  // of one) and the distance, answering true. False when the face is 0, has
  // no edges or the kernel finds no range; the nearest point is then
  // (0, 0, 0), the entity 0 and the distance 1e10.
  static bool GetClosestPointOnFaceBoundary(const VX_VECTOR_s& point, int face, VX_VECTOR_s& nearest, int& boundary,
                                            double& distance);
};

}  // namespace ModlMath
}  // namespace Vorn
