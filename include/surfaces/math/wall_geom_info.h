#pragma once
// Nearest-face questions about the wall faces of a blend (kernel units).

#include <vector>

#include "brenfold_export.h"
#include "surfaces/math/modl_math_memory.h"
#include "vxengine/vx_types.h"

namespace Vorn {
namespace ModlMath {

class BRENFOLD_API WallGeomInfo {
 public:
  VORN_MODLMATH_CLASS_MEMORY
  // The kernel's minimum distance from the face to the point, with the
  // face parameters of the nearest point. False for a face that is not a
  // live entity or when the kernel finds no range (outputs untouched).
  bool GetClosestPointOnFace(int face, const VX_VECTOR_s& point, double& u, double& v, double& distance) const;
  // The face nearest to the point among the faces (0 entries passed over;
  // only a distance below 1000 can win, the first of equal distances kept):
  // 0 with its (u, v), distance and tag; 1 when none qualifies. u and v are
  // preset to 0, the distance to 100000 and the face to 0.
  int GetClosestFaceFromWallsWithoutGuess(const VX_VECTOR_s& point, const std::vector<int>& faces, double& u,
                                          double& v, double& distance, int& face) const;
};

}  // namespace ModlMath
}  // namespace Vorn
