#pragma once
// The faces of a block the surface benchmarks build on.

#include <cmath>

#include "numerics/scale.h"
#include "vxengine/vx.h"

namespace block_bench {

// The block's face whose box is flat at the value (part units) in the axis.
inline int FaceAt(int block, int axis, double value) {
  int n = 0;
  int* faces = nullptr;
  VX_BODY_ask_faces(block, &n, &faces);
  int found = 0;
  for (int i = 0; i < n && !found; ++i) {
    VX_BOX_s box{};
    if (VX_TOPOL_find_box(faces[i], &box) == 0 && std::fabs(box.coord[axis] - value * pxsfac[0]) < 1e-9 &&
        std::fabs(box.coord[axis + 3] - value * pxsfac[0]) < 1e-9)
      found = faces[i];
  }
  VX_MEMORY_free(faces);
  return found;
}

}  // namespace block_bench
