// The zero test of a vector and the view transformation of a direction.

#include "kernel.h"
#include "vxengine/vx_vector_view.h"

using namespace vx;

extern "C" {

// Compares a vector's length with kPrecision, and builds a pure rotation from a direction; both
// use the same limit, so a vector reported as zero here is refused there.
int VX_VECTOR_is_zero(VX_VECTOR_s vector, logical* is_zero) {
  VX_READ({
    need(is_zero);
    *is_zero = gp_Vec(vector.x, vector.y, vector.z).Magnitude() <= kPrecision;
  });
}

// The rows are the view's own axes, so the matrix times the unit direction gives (0, 0, 1).
int VX_VECTOR_make_view_transf(VX_VECTOR_s direction, int* transf) {
  VX_WRITE({
    need(transf);
    *transf = 0;
    const gp_Vec v(direction.x, direction.y, direction.z);
    if (v.Magnitude() <= kPrecision) fail(VX_ERROR_bad_value);
    const gp_Ax3 view(gp::Origin(), gp_Dir(v));
    const gp_Dir rows[3] = {view.XDirection(), view.YDirection(), view.Direction()};
    gp_Mat m;
    for (int i = 0; i < 3; ++i) m.SetRow(i + 1, rows[i].XYZ());
    *transf = create(transform_record(m, gp_XYZ(0, 0, 0)));
  });
}

}  // extern "C"
