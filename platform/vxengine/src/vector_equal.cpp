// Equality of positions within the precision.

#include "kernel.h"
#include "vxengine/vx_vector_equal.h"

extern "C" int VX_VECTOR_is_equal(VX_VECTOR_s a, VX_VECTOR_s b, logical* equal) {
  VX_READ({
    using namespace vx;
    need(equal);
    *equal = pnt(a).Distance(pnt(b)) <= kPrecision;
  });
}
