// Wall thickness at a face: a ray from the face's middle into the material.

#include "docshape/sfmidsrf.h"

#include <cmath>

#include "numerics/scale.h"
#include "vxengine/vx.h"
#include "vxengine/vx_pick.h"

extern "C" {

// Returns 0 with the distance in part units and the face that was hit, or 1 with both outputs
// zero. The box middle may fall in a hole or outside the trimmed face, so the start point is moved
// onto the face before the ray is cast.
int SFMIDSRF_get_thickness(int body, int face, double* thickness, int* opposite) {
  *thickness = 0.0;
  *opposite = 0;
  VX_UVBOX_s box{};
  int surf = 0;
  logical agrees = true;
  if (VX_FACE_find_uvbox(face, &box) || VX_FACE_ask_oriented_surf(face, &surf, &agrees)) return 1;
  // The middle of the box when it lies on the face, else the face point
  // nearest it.
  VX_UV_s uv{0.5 * (box.param[0] + box.param[2]), 0.5 * (box.param[1] + box.param[3])};
  VX_VECTOR_s point{}, normal{};
  if (VX_SURF_eval_with_normal(surf, uv, 0, 0, false, &point, &normal)) return 1;
  int topol = 0;
  const VX_FACE_contains_vectors_o_s contains = VX_FACE_contains_vectors_o_m;
  if (VX_FACE_contains_vectors(face, &contains, 1, &uv, &topol) || topol != face) {
    const VX_range_o_s range_options = VX_range_o_m;
    int found = 0;
    VX_range_1_r_s range{};
    if (VX_TOPOL_range_vector(face, &point, &range_options, &found, &range) || found != VX_range_result_found_c)
      return 1;
    uv = VX_UV_s{range.end.parameters[0], range.end.parameters[1]};
    // The parameters changed, so point and normal are evaluated again; the ray would otherwise
    // start off the face.
    if (VX_SURF_eval_with_normal(surf, uv, 0, 0, false, &point, &normal)) return 1;
  }
  // The ray runs against the face normal. If the surface normal (0, 0, 1) agrees with the face,
  // the axis is (0, 0, -1); if not, it is (0, 0, 1).
  const double s = agrees ? -1.0 : 1.0;
  const VX_AXIS1_sf_s ray{point, {s * normal.x, s * normal.y, s * normal.z}};
  VX_BODY_pick_topols_o_s options = VX_BODY_pick_topols_o_m;
  // Two hits leave room for the starting face and one other.
  options.max_faces = 2;
  options.has_ray_start = true;
  // The start is moved 1e-6 kernel units into the ray, off the starting face. The distance below
  // is still measured from the point on the face.
  options.ray_start = VX_VECTOR_s{point.x + 1e-6 * ray.axis.x, point.y + 1e-6 * ray.axis.y, point.z + 1e-6 * ray.axis.z};
  VX_BODY_pick_topols_r_s picked{};
  const int code = VX_BODY_pick_topols(1, &body, nullptr, &ray, &options, &picked);
  int result = 1;
  for (int i = 0; code == 0 && i < picked.n_faces; ++i) {
    // The starting face can still be among the hits, and taking it would give a thickness near
    // zero.
    if (picked.faces[i] == face) continue;
    const VX_VECTOR_s& q = picked.face_points[i];
    *thickness = std::sqrt((q.x - point.x) * (q.x - point.x) + (q.y - point.y) * (q.y - point.y) +
                           (q.z - point.z) * (q.z - point.z)) /
                 pxsfac[0];
    *opposite = picked.faces[i];
    result = 0;
    break;
  }
  VX_BODY_pick_topols_r_f(&picked);
  return result;
}

}  // extern "C"
