// Nearest points and normals of kernel faces. The nearest point is the
// kernel's range of the point to the face itself, so it lies on the face: in
// its inside where the surface's foot is there, else on a boundary edge or
// vertex. Normals are read at that point's parameters.

#include <cmath>

#include "vxengine/vx.h"
#include "vxplus/vxp.h"

namespace {

struct Surface {
  int surf = 0;
  bool sense = true;
  VX_UVBOX_s box{};
};

bool surface_of(int face, Surface* s) {
  logical sense = true;
  if (VX_FACE_ask_oriented_surf(face, &s->surf, &sense) != 0 || s->surf == 0) return false;
  s->sense = sense;
  return VX_FACE_find_uvbox(face, &s->box) == 0;
}

// Nearest point of the face to point: 0, VXP_ERR_no_face or VXP_ERR_no_solution.
int nearest_on_face(int face, const double point[3], VX_range_end_s* end, double* distance) {
  int cls = 0;
  if (VX_ENTITY_ask_class(face, &cls) != 0 || cls != VX_CLASS_face) return VXP_ERR_no_face;
  const VX_VECTOR_s p{point[0], point[1], point[2]};
  int result = 0;
  VX_range_1_r_s range{};
  if (VX_TOPOL_range_vector(face, &p, nullptr, &result, &range) != 0 || result != VX_range_result_found_c)
    return VXP_ERR_no_solution;
  *end = range.end;
  *distance = range.distance;
  return 0;
}

}  // namespace

extern "C" {

int VXP_FACE_closest_point(int face, const double point[3], double closest[3], double* distance) {
  VX_range_end_s end{};
  double d = 0;
  if (const int code = nearest_on_face(face, point, &end, &d)) return code;
  closest[0] = end.vector.x, closest[1] = end.vector.y, closest[2] = end.vector.z;
  if (distance != nullptr) *distance = d;
  return 0;
}

int VXP_FACE_evaluate_normal(int face, const double point[3], double normal[3]) {
  VX_range_end_s end{};
  double d = 0;
  if (const int code = nearest_on_face(face, point, &end, &d)) return code;
  int surf = 0;
  logical sense = true;
  if (VX_FACE_ask_oriented_surf(face, &surf, &sense) != 0 || surf == 0) return VXP_ERR_no_face;
  VX_VECTOR_s q, n;
  if (VX_SURF_eval_with_normal(surf, VX_UV_s{end.parameters[0], end.parameters[1]}, 0, 0, false, &q, &n) != 0)
    return VXP_ERR_no_solution;
  const double f = sense ? 1.0 : -1.0;
  normal[0] = f * n.x, normal[1] = f * n.y, normal[2] = f * n.z;
  return 0;
}

int VXP_FACE_GetMidFaceNormal(int face, double point[3], double normal[3]) {
  Surface s;
  if (!surface_of(face, &s)) return VXP_ERR_no_face;
  const VX_UV_s uv = {(s.box.param[0] + s.box.param[2]) / 2, (s.box.param[1] + s.box.param[3]) / 2};
  VX_VECTOR_s q, n;
  if (VX_SURF_eval_with_normal(s.surf, uv, 0, 0, false, &q, &n) != 0) return VXP_ERR_no_solution;
  const double f = s.sense ? 1.0 : -1.0;
  point[0] = q.x, point[1] = q.y, point[2] = q.z;
  normal[0] = f * n.x, normal[1] = f * n.y, normal[2] = f * n.z;
  return 0;
}

}  // extern "C"
