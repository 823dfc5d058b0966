// Fixed xforms of link motions.

#include "docshape/xform_motion.h"

#include <cmath>

#include "numerics/layouts.h"
#include "shapes/xform.h"

extern "C" {

// Creates an xform from a motion's translation and its x and y axis images, with the x image's
// length as scale: (0, 3, 4) gives 5. A null motion, NaN or length up to 1e-12 answers 0.
tag_t CreateXformFromMotion(tag_t target, const MTX4_s* motion) {
  if (!motion) return 0;
  const auto placement = Vorn::Math::RowMotion::of(motion->m).placement();
  double origin[3], x[3], y[3], z[3];
  placement.translation(origin);
  placement.axis_image(0, x);
  placement.axis_image(1, y);
  placement.axis_image(2, z);
  const double scale = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  if (!(scale > 1e-12)) return 0;
  return XFORM_create_doubles(target, 1, origin, x, y, scale);
}

}  // extern "C"
