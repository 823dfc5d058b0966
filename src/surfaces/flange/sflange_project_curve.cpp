// A curve projected onto a body along the body's normals.

#include "surfaces/sflange_projection.h"

#include <vector>

#include "foundry/errors.h"
#include "numerics/bcdf.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bridge_makers.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"

namespace {

constexpr int kSamples = 33;

// The foot of a point (part units) on the body, and the body's unit normal
// there (zero when the surface gives none). Returns 0, 2 for no foot, or the
// kernel's code.
int foot_on(int body, const double point[3], double distance_tolerance, double foot[3], double normal[3]) {
  using namespace Vorn::Math;
  const VX_VECTOR_s p{point[0] * pxsfac[0], point[1] * pxsfac[0], point[2] * pxsfac[0]};
  VX_range_o_s options = VX_range_o_m;
  int result = 0;
  VX_range_1_r_s range{};
  if (const int code =
          Vorn::Error::KernelCode([&] { return VX_TOPOL_range_vector(body, &p, &options, &result, &range); }))
    return code;
  if (result != VX_range_result_found_c) return 2;
  foot[0] = range.end.vector.x * pxsfac[1];
  foot[1] = range.end.vector.y * pxsfac[1];
  foot[2] = range.end.vector.z * pxsfac[1];
  normal[0] = normal[1] = normal[2] = 0;
  const Vorn::Owned<SURF, evsrff> surface(EVC_surface_of_kernel_tag(range.end.entity));
  EVM_surf_eval_data_s e{};
  if (surface && evsrfe(surface.get(), range.end.parameters[0] * surface->scale[0],
                        range.end.parameters[1] * surface->scale[1], 1, &e) == 0) {
    copy(e.normal, normal);
    // A foot off the surface the normal belongs to is no foot.
    if (distance(e.point, foot) > distance_tolerance) return 2;
  }
  return 0;
}

}  // namespace

extern "C" {

BCURVE_DATA* SFLANGE_project_curve_to_body(int body, OZ_CURVE_struct_s* curve, OZ_CURVE_struct_s* curve2,
                                           bool along_vector, double* const vector, double* const point,
                                           double* tolerances, int* ifail) {
  using namespace Vorn::Math;
  (void)curve2, (void)vector, (void)point;
  *ifail = 1;
  double lim[2];
  if (!body || !curve || along_vector || !tolerances || evcrvp(curve, lim) != 0 || !(lim[1] > lim[0])) return nullptr;
  std::vector<double> feet(3 * kSamples), params(kSamples);
  double normals[2][3] = {}, tangents[2][6] = {};
  for (int i = 0; i < kSamples; ++i) {
    params[i] = static_cast<double>(i) / (kSamples - 1);
    const double t = lim[0] + (lim[1] - lim[0]) * params[i];
    double d[6];
    if (evcrve(curve, 1, t, d) != 0) return nullptr;
    double normal[3];
    if ((*ifail = foot_on(body, d, tolerances[0], &feet[3 * i], normal)) != 0) return nullptr;
    if (i == 0 || i == kSamples - 1) {
      copy(normal, normals[i == 0 ? 0 : 1]);
      copy(d + 3, tangents[i == 0 ? 0 : 1] + 3);
    }
  }
  BCDF_s* df = BCDF_create_df_from_pts(feet.data(), kSamples, 3, 4, params.data());
  for (int e = 0; e < 2 && df; ++e) {
    // The curve's end derivative by the record's parameter, made tangent to
    // the body.
    double s[3];
    scale(tangents[e] + 3, lim[1] - lim[0], s);
    add_scaled(s, -dot(s, normals[e]), normals[e], s);
    BCDF_change_slope(df, e, s);
  }
  BCURVE_DATA* projected = df ? BCEV_create_exact(df) : nullptr;
  BCDF_free_structure(df);
  *ifail = projected ? 0 : 2;
  return projected;
}

}  // extern "C"
