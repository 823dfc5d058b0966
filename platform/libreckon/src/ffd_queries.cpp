// Ray hits on sheets and projected tangents of the free-form deformation.

#include <algorithm>
#include <cmath>

#include "numerics/vec3.h"
#include "reckon/ffd_queries.h"
#include "vxengine/vx.h"
#include "vxengine/vx_owners.h"
#include "kernel_util.h"

extern "C" {

// Finds where a line through a point meets a sheet nearest to that point, projects a tangent into
// a plane, and tells whether a curve has shrunk to a point; the three functions share no state.
// The first intersects the line with the faces in turn, keeps the nearest hit and evaluates the
// face's surface there. It returns 0 for a hit, 1 for none, 2 for an unusable direction and 3 for
// a kernel failure.
int FFD_kv_rayfire_point_sheet(const double point[3], const double direction[3], int sheet, double tolerance,
                               int derivatives, EVM_surf_eval_data_s* evaluation, int* face, int* surf,
                               double uv[2]) {
  namespace M = Vorn::Math;
  *face = *surf = 0;
  uv[0] = uv[1] = 0.0;
  *evaluation = EVM_surf_eval_data_s{};
  double d[3];
  if (!M::unit(direction, 1e-12, d)) return 2;
  VX_LINE_sf_s sf{{point[0], point[1], point[2]}, {d[0], d[1], d[2]}};
  Vorn::ScratchEntity line;
  if (KQ(VX_LINE_create(&sf, line.out())) != 0) return 3;
  int nf = 0;
  Vorn::KernelArray<int> faces;
  if (KQ(VX_BODY_ask_faces(sheet, &nf, faces.out())) != 0) return 3;
  // Ties keep the first hit found: with a tolerance of 0.01, hits 0.004 and 0.002 away both count
  // as 0.
  double best = 1e300, hit[3] = {0, 0, 0};
  for (int i = 0; i < nf; ++i) {
    int n = 0;
    Vorn::KernelArray<VX_VECTOR_s> pts;
    // Negative parameters are included, so a hit behind the point competes equally with one ahead.
    const VX_INTERVAL_s span{-1e3, 1e3};
    if (KQ(VX_FACE_intersect_curve(faces[i], line.get(), &span, &n, pts.out())) != 0) return 3;
    for (int k = 0; k < n; ++k) {
      const double p[3] = {pts[k].x, pts[k].y, pts[k].z};
      // A hit within the tolerance counts as the point itself.
      const double t = std::max(M::distance(p, point) - tolerance, 0.0);
      if (t < best) best = t, *face = faces[i], M::copy(p, hit);
    }
  }
  if (!*face) return 1;
  logical sense = true;
  if (KQ(VX_FACE_ask_oriented_surf(*face, surf, &sense)) != 0) return 3;
  VX_UV_s at{};
  const VX_VECTOR_s hv{hit[0], hit[1], hit[2]};
  if (KQ(VX_SURF_parameterise_vector(*surf, &hv, &at)) != 0) return 3;
  uv[0] = at.u, uv[1] = at.v;
  evaluation->u = uv[0], evaluation->v = uv[1];
  M::copy(hit, evaluation->point);
  if (derivatives >= 1) {
    // Orders in u run fastest: point, du, duu, dv, duv, dvv.
    VX_VECTOR_s r[6], n{};
    if (KQ(VX_SURF_eval_with_normal(*surf, at, 2, 2, true, r, &n)) != 0) return 3;
    // Only the normal turns with the face; the partials stay the surface's own.
    const double s = sense ? 1.0 : -1.0;
    auto put = [](const VX_VECTOR_s& v, double* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z; };
    put(r[1], evaluation->du);
    put(r[3], evaluation->dv);
    put(r[2], evaluation->duu);
    put(r[4], evaluation->duv);
    put(r[5], evaluation->dvv);
    evaluation->normal[0] = s * n.x, evaluation->normal[1] = s * n.y, evaluation->normal[2] = s * n.z;
  }
  return 0;
}

int EVM_eval_unit_tan_of_projected_curve(double angle_tolerance, const double tangent[3], const double direction[3],
                                         const double normal[3], double unit_tangent[3]) {
  namespace M = Vorn::Math;
  unit_tangent[0] = unit_tangent[1] = unit_tangent[2] = 0.0;
  double n[3], d[3];
  if (!M::unit(normal, 1e-12, n) || !M::unit(direction, 1e-12, d)) return 1;
  const double dn = M::dot(d, n);
  // |dn| is the sine of the angle between direction and plane; refusing small ones also keeps the
  // division below off zero.
  if (std::fabs(dn) <= std::sin(angle_tolerance * M_PI / 180.0)) return 1;
  double t[3];
  // For normal (0,0,1), direction (0.6,0,0.8) and tangent (1,0,1) the factor is -1.25, which
  // leaves (0.25,0,0).
  M::add_scaled(tangent, -M::dot(tangent, n) / dn, d, t);
  return M::unit(t, 1e-12, unit_tangent) ? 0 : 1;
}

}  // extern "C"

extern "C" bool BC_is_point(const OZ_CURVE_struct_s* curve) {
  namespace M = Vorn::Math;
  double lim[2], first[3], p[3];
  if (!curve || EVC_ask_curve_limits(curve, lim) != 0 || evcrve(curve, 0, lim[0], first) != 0) return false;
  // Samples are compared with the first point, so a closed curve is not mistaken for a point.
  for (int i = 1; i <= 8; ++i) {
    if (evcrve(curve, 0, lim[0] + (lim[1] - lim[0]) * i / 8, p) != 0) return false;
    if (M::distance(p, first) > 1e-6) return false;
  }
  return true;
}
