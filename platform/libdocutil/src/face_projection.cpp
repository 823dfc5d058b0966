// The point of a face's surface nearest to a point.

#include "docutil/face_projection.h"

#include "docutil/px.h"
#include "numerics/scale.h"
#include "vxengine/vx.h"

// Finds the point nearest to a given one on the surface under a face, without regard to the face's
// boundary, so the result can lie outside the face. The point is scaled to kernel units, ranged
// against the surface, and the hit is then converted to parameters. near_point returns to part
// units, uv stays as the kernel gives it, and both are zeroed first so that a failure leaves
// zeros.
extern "C" int PX_get_near_pt_on_face_srf(tag_t face, const double point[3], double uv[2], double near_point[3],
                                          int* temporary) {
  if (uv) uv[0] = uv[1] = 0.0;
  if (near_point) near_point[0] = near_point[1] = near_point[2] = 0.0;
  if (temporary) *temporary = 0;
  if (!point) return PX_ERR_no_face;
  int kernel_face = 0;
  logical made = false;
  if (PX_ask_tags_of_face2(face, 0, &kernel_face, &made) != 0 || !kernel_face) return PX_ERR_no_face;
  int surf = 0;
  if (const int code = VX_FACE_ask_surf(kernel_face, &surf)) return code;
  const VX_VECTOR_s at{point[0] * pxsfac[0], point[1] * pxsfac[0], point[2] * pxsfac[0]};
  int result = 0;
  VX_range_1_r_s range{};
  if (const int code = VX_GEOM_range_vector(surf, &at, nullptr, &result, &range)) return code;
  // The ranging call can return 0 and still have found nothing, so its result is tested
  // separately.
  if (result != VX_range_result_found_c) return VX_ERROR_bad_value;
  VX_UV_s params{};
  if (const int code = VX_SURF_parameterise_vector(surf, &range.end.vector, &params)) return code;
  if (uv) uv[0] = params.u, uv[1] = params.v;
  if (near_point) {
    near_point[0] = range.end.vector.x * pxsfac[1];
    near_point[1] = range.end.vector.y * pxsfac[1];
    near_point[2] = range.end.vector.z * pxsfac[1];
  }
  return 0;
}
