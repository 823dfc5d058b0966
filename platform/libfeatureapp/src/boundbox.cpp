// Kernel blocks of bounding boxes: a block of the kernel in a given frame.

#include "featureapp/boundbox.h"

#include <cmath>

#include "numerics/layouts.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "vxengine/vx.h"

extern "C" {

int BOUNDBOX_create_boundary_kv_block(const double origin[3], const double corner[3], const double matrix[9],
                                      const double sizes[3], const double margins[3], int* body) {
  namespace vm = Vorn::Math;
  if (!body) return 1;
  *body = 0;
  if (!origin || !corner || !matrix || !sizes || !margins) return 1;
  const vm::Orientation axes = vm::Orientation::of(matrix);
  if (!axes.is_orthonormal()) return 1;
  double extent[3];
  for (int k = 0; k < 3; ++k) {
    if (!(sizes[k] > 0.0) || !(margins[k] >= 0.0)) return 1;
    extent[k] = (sizes[k] + 2.0 * margins[k]) * pxsfac[0];
  }
  // The corner moved back by the margins along the axes, in kernel units.
  double start[3];
  vm::copy(corner, start);
  for (int k = 0; k < 3; ++k) vm::add_scaled(start, -margins[k], axes.row(k), start);
  vm::scale(start, pxsfac[0], start);
  // A left-handed frame builds on its right-handed twin: Y reversed, the
  // corner moved to the block's other side.
  double z[3];
  vm::cross(axes.row(0), axes.row(1), z);
  const bool right = vm::dot(z, axes.row(2)) > 0.0;
  if (!right) vm::add_scaled(start, extent[1], axes.row(1), start);
  const VX_AXIS2_sf_s basis{{start[0], start[1], start[2]},
                            {axes.row(2)[0], axes.row(2)[1], axes.row(2)[2]},
                            {axes.row(0)[0], axes.row(0)[1], axes.row(0)[2]}};
  return VX_BODY_create_solid_block(extent[0], extent[1], extent[2], &basis, body);
}

}  // extern "C"
