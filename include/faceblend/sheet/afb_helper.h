#pragma once
// Static kernel helpers of the face blend.

#include <vector>

#include "brenfold_export.h"
#include "vxengine/vx_face_blend.h"

namespace Vorn {
namespace ModlMath {

class BRENFOLD_API AfbHelper {
 public:
  // The face blend code of the kernel's blend fault record (0 for none or a
  // blend made with self-intersecting faces) and, when the record holds
  // values, its first value as the position. Raises nothing.
  static void ProcessVXFaultData(const VX_fxf_error_s* fault, int* status, double* position);
  // Sews the bodies into one within tolerance, 2x and 5x it, under a
  // temporary mark "AFB sew bodies"; fewer than two bodies is 0 at once.
  // The list becomes the one body; on failure the part is as it was, the
  // list unchanged, and the answer 4015302 (several bodies or problems) or
  // the kernel's code.
  static int KnitWalls(std::vector<int>& bodies, double tolerance);
};

}  // namespace ModlMath
}  // namespace Vorn
