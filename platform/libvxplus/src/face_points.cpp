// Nearest points and normals of kernel faces, found on the face's surface
// within its parameter box: a grid start refined by Newton steps on the
// squared distance, the parameters kept inside the box.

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

double dist2(const VX_VECTOR_s& a, const double p[3]) {
  const double d[3] = {a.x - p[0], a.y - p[1], a.z - p[2]};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

double clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Parameters of the nearest point of the box's surface patch.
bool nearest_uv(const Surface& s, const double p[3], VX_UV_s* best) {
  constexpr int kGrid = 12;
  double best_d = -1;
  for (int i = 0; i <= kGrid; ++i)
    for (int j = 0; j <= kGrid; ++j) {
      const VX_UV_s uv = {s.box.param[0] + (s.box.param[2] - s.box.param[0]) * i / kGrid,
                          s.box.param[1] + (s.box.param[3] - s.box.param[1]) * j / kGrid};
      VX_VECTOR_s q;
      if (VX_SURF_eval(s.surf, uv, 0, 0, false, &q) != 0) continue;
      const double d = dist2(q, p);
      if (best_d < 0 || d < best_d) best_d = d, *best = uv;
    }
  if (best_d < 0) return false;
  for (int step = 0; step < 40; ++step) {
    VX_VECTOR_s r[4];  // P, Su, Sv, Suv
    if (VX_SURF_eval(s.surf, *best, 1, 1, false, r) != 0) break;
    const double w[3] = {r[0].x - p[0], r[0].y - p[1], r[0].z - p[2]};
    const double su[3] = {r[1].x, r[1].y, r[1].z}, sv[3] = {r[2].x, r[2].y, r[2].z};
    auto dot = [](const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    // Gauss-Newton on |S(u, v) - p|^2.
    const double a = dot(su, su), b = dot(su, sv), c = dot(sv, sv);
    const double gu = dot(w, su), gv = dot(w, sv);
    const double det = a * c - b * b;
    if (std::fabs(det) < 1e-30) break;
    const double du = (c * gu - b * gv) / det, dv = (a * gv - b * gu) / det;
    const VX_UV_s next = {clamp(best->u - du, s.box.param[0], s.box.param[2]),
                          clamp(best->v - dv, s.box.param[1], s.box.param[3])};
    const double moved = std::fabs(next.u - best->u) + std::fabs(next.v - best->v);
    *best = next;
    if (moved < 1e-14) break;
  }
  return true;
}

}  // namespace

extern "C" {

int VXP_FACE_closest_point(int face, const double point[3], double closest[3], double* distance) {
  Surface s;
  if (!surface_of(face, &s)) return VXP_ERR_no_face;
  VX_UV_s uv{};
  if (!nearest_uv(s, point, &uv)) return VXP_ERR_no_solution;
  VX_VECTOR_s q;
  if (VX_SURF_eval(s.surf, uv, 0, 0, false, &q) != 0) return VXP_ERR_no_solution;
  closest[0] = q.x, closest[1] = q.y, closest[2] = q.z;
  if (distance != nullptr) *distance = std::sqrt(dist2(q, point));
  return 0;
}

int VXP_FACE_evaluate_normal(int face, const double point[3], double normal[3]) {
  Surface s;
  if (!surface_of(face, &s)) return VXP_ERR_no_face;
  VX_UV_s uv{};
  if (!nearest_uv(s, point, &uv)) return VXP_ERR_no_solution;
  VX_VECTOR_s q, n;
  if (VX_SURF_eval_with_normal(s.surf, uv, 0, 0, false, &q, &n) != 0) return VXP_ERR_no_solution;
  const double f = s.sense ? 1.0 : -1.0;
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
