// Deviations between a boundary curve of a surface and a face it should
// meet, sampled along the curve.

#include "shapes/scao.h"

#include <algorithm>
#include <cmath>

#include "numerics/dgeom_surface.h"
#include "numerics/vec3.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/law_extension.h"
#include "reckon/surface.h"
#include "shapes/ffu_checks.h"
#include "vxengine/vx.h"

namespace {

namespace M = Vorn::Math;

constexpr double kDegrees = 180.0 / 3.14159265358979323846;
constexpr double kFlatCurvature = 1e-6;

// The surface at the point nearest to p: its unit normal turned to agree
// with toward and its normal curvature across the direction along. False
// where the surface gives none.
bool NormalAndCurvature(const SURF* s, const double p[3], const double toward[3], const double along[3],
                        bool curvature_too, double normal[3], double* curvature) {
  double uv[2];
  EVM_surf_eval_data_s e{};
  if (em76b(s, p, uv) != 0 || evsrfe(s, uv[0], uv[1], curvature_too ? 2 : 1, &e) != 0) return false;
  M::copy(e.normal, normal);
  if (toward && M::dot(normal, toward) < 0.0) M::scale(normal, -1.0, normal);
  *curvature = 0.0;
  return !curvature_too || DGEOM_srf_normal_curvature(e.du, e.dv, e.duu, e.duv, e.dvv, normal, along, curvature) == 0;
}

}  // namespace

extern "C" int SCAO_find_max_deviations_2edges_or_edge_face(const OZ_CURVE_struct_s* curve, const double range[2],
                                                            const SURF* surface, tag_t face, int order, int samples,
                                                            double deviations[3]) {
  if (!deviations) return 1;
  deviations[0] = deviations[1] = deviations[2] = 0.0;
  int cls = 0;
  if (!curve || !range || !surface || (order != 1 && order != 2) || samples < 1 ||
      VX_ENTITY_ask_class(static_cast<int>(face), &cls) != 0 || cls != VX_CLASS_face)
    return 1;
  SURF* face_surface = order == 2 ? EVC_surface_of_kernel_tag(static_cast<int>(face)) : nullptr;
  if (order == 2 && !face_surface) return 1;
  const bool curvature = order == 2;
  int compared = 0;
  for (int i = 0; i <= samples; ++i) {
    const double t = range[0] + (range[1] - range[0]) * i / samples;
    double v[6];
    if (evcrve(curve, 1, t, v) != 0) continue;
    const double* p = v;
    const double* tangent = v + 3;
    double foot[3], face_normal[3];
    if (BSRF__get_near_nor(p, 1, &face, 0, foot, face_normal, nullptr, nullptr, nullptr) != 0) continue;
    double normal[3], k_surface = 0.0, k_face = 0.0;
    if (!NormalAndCurvature(surface, p, face_normal, tangent, curvature, normal, &k_surface)) continue;
    if (curvature) {
      double n[3];
      if (!NormalAndCurvature(face_surface, foot, face_normal, tangent, true, n, &k_face)) continue;
    }
    deviations[0] = std::max(deviations[0], M::distance(p, foot));
    const double c = std::min(1.0, std::fabs(M::dot(normal, face_normal)));
    deviations[1] = std::max(deviations[1], std::acos(c) * kDegrees);
    if (curvature)
      deviations[2] = std::max(deviations[2], FFU_compute_relative_G2G3_deviation(k_face, k_surface, kFlatCurvature));
    ++compared;
  }
  if (face_surface) evsrff(face_surface);
  return compared > 0 ? 0 : 2;
}
