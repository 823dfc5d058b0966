// Nearest points and normals of kernel faces. The nearest point is the
// kernel's range of the point to the face itself, so it lies on the face: in
// its inside where the surface's foot is there, else on a boundary edge or
// vertex. Normals are read at that point's parameters. The mid-face point is
// one the kernel classifies as inside the face.

#include <algorithm>
#include <cmath>
#include <vector>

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
  int cls = 0;
  if (VX_ENTITY_ask_class(face, &cls) != 0 || cls != VX_CLASS_face) return false;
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

// Which of the (u, v) points lie strictly inside the face (not on its
// boundary). False when the kernel cannot classify them.
bool classify(int face, const std::vector<VX_UV_s>& uvs, std::vector<bool>* inside) {
  VX_FACE_contains_vectors_o_s options = VX_FACE_contains_vectors_o_m;
  options.report_boundary = true;
  std::vector<int> topols(uvs.size(), 0);
  if (VX_FACE_contains_vectors(face, &options, static_cast<int>(uvs.size()), uvs.data(), topols.data()) != 0)
    return false;
  inside->resize(uvs.size());
  for (size_t i = 0; i < uvs.size(); ++i) (*inside)[i] = topols[i] == face;
  return true;
}

// A point inside the face near the middle of its parameter box: the middle
// itself when it is inside; else, of the inside points of a grid over the
// box, the one nearest the middle (distances in box widths), moved to the
// middle of the inside stretch it lies on along the ray from the middle, so
// that it keeps clear of the hole or notch the middle fell in.
// 0, or VXP_ERR_no_solution.
int inner_point(int face, const VX_UVBOX_s& box, VX_UV_s* uv) {
  const double u0 = box.param[0], v0 = box.param[1], du = box.param[2] - u0, dv = box.param[3] - v0;
  const VX_UV_s mid{u0 + du / 2, v0 + dv / 2};
  std::vector<bool> inside;
  if (!classify(face, {mid}, &inside)) return VXP_ERR_no_solution;
  if (inside[0]) {
    *uv = mid;
    return 0;
  }
  const double wu = du > 0 ? du : 1.0, wv = dv > 0 ? dv : 1.0;
  auto off = [&](const VX_UV_s& p) { return std::hypot((p.u - mid.u) / wu, (p.v - mid.v) / wv); };
  bool found = false;
  VX_UV_s best{};
  for (int n : {16, 64}) {
    std::vector<VX_UV_s> grid;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) grid.push_back({u0 + du * (i + 0.5) / n, v0 + dv * (j + 0.5) / n});
    if (!classify(face, grid, &inside)) return VXP_ERR_no_solution;
    for (size_t k = 0; k < grid.size(); ++k)
      if (inside[k] && (!found || off(grid[k]) < off(best))) best = grid[k], found = true;
    if (found) break;
  }
  if (!found) return VXP_ERR_no_solution;
  // m samples along the ray from the middle through best out to the box's
  // edge, which lies `reach` times as far as best; best itself is sample at.
  const double ru = best.u - mid.u, rv = best.v - mid.v;
  const double reach =
      std::min(ru != 0 ? du / 2 / std::fabs(ru) : HUGE_VAL, rv != 0 ? dv / 2 / std::fabs(rv) : HUGE_VAL);
  const int m = 64;
  const double at = m / reach - 1;
  std::vector<VX_UV_s> ray;
  for (int k = 1; k <= m; ++k) ray.push_back({mid.u + ru * reach * k / m, mid.v + rv * reach * k / m});
  if (!classify(face, ray, &inside)) return VXP_ERR_no_solution;
  // The middle sample of the run of inside samples nearest to best.
  int first = -1, last = -1;
  double gap = HUGE_VAL;
  for (int k = 0; k < m; ++k) {
    if (!inside[k]) continue;
    int e = k;
    while (e + 1 < m && inside[e + 1]) ++e;
    const double g = at < k ? k - at : at > e ? at - e : 0.0;
    if (g < gap) gap = g, first = k, last = e;
    k = e;
  }
  *uv = first < 0 ? best : ray[(first + last) / 2];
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
  VX_UV_s uv{};
  if (const int code = inner_point(face, s.box, &uv)) return code;
  VX_VECTOR_s q, n;
  if (VX_SURF_eval_with_normal(s.surf, uv, 0, 0, false, &q, &n) != 0) return VXP_ERR_no_solution;
  const double f = s.sense ? 1.0 : -1.0;
  point[0] = q.x, point[1] = q.y, point[2] = q.z;
  normal[0] = f * n.x, normal[1] = f * n.y, normal[2] = f * n.z;
  return 0;
}

}  // extern "C"
