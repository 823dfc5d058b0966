// Surface data of a constraint sheet at a curve point and its normal
// curvature along a direction.

#include <cmath>
#include <initializer_list>

#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/constraint_sheet.h"
#include "reckon/sheet_points.h"
#include "vxengine/vx.h"

extern "C" {

int em4335m(const EVM_curv_eval_data_s* input, int constraint, int, EVM_surf_eval_data_s* out) {
  if (!out) return 1;
  *out = EVM_surf_eval_data_s{};
  if (!input) return 1;
  logical alive = false;
  int cls = 0;
  if (VX_ENTITY_is(constraint, &alive) != 0 || !alive || VX_ENTITY_ask_class(constraint, &cls) != 0 ||
      cls != VX_CLASS_body)
    return 1;
  double kernel_point[3];
  Vorn::Math::scale(input->point, pxsfac[0], kernel_point);
  int face = 0;
  EVM_surf_eval_data_s data{};
  if (EVM_kv_range_point_sheet(kernel_point, constraint, 0.0, &data, &face) != 0 || face == 0) return 1;
  if (Vorn::Math::length(data.normal) < 0.5) return 1;
  // Lengths and derivatives by a parameter scale with the unit; the normal
  // stays unit.
  for (double* v : {data.point, data.du, data.dv, data.duu, data.dvv, data.duv}) Vorn::Math::scale(v, pxsfac[1], v);
  *out = data;
  return 0;
}

int em4335cm(const EVM_surf_eval_data_s* data, const double direction[3], double* curvature) {
  if (!curvature) return 1;
  *curvature = 0.0;
  if (!data || !direction) return 1;
  // direction = a du + b dv in the least-squares sense (its tangent part).
  const double e = Vorn::Math::dot(data->du, data->du), f = Vorn::Math::dot(data->du, data->dv),
               g = Vorn::Math::dot(data->dv, data->dv);
  const double pu = Vorn::Math::dot(direction, data->du), pv = Vorn::Math::dot(direction, data->dv);
  const double det = e * g - f * f;
  if (!(std::fabs(det) > 1e-300)) return 1;
  const double a = (g * pu - f * pv) / det, b = (e * pv - f * pu) / det;
  const double first = e * a * a + 2 * f * a * b + g * b * b;
  if (!(first > 1e-300)) return 1;
  const double l = Vorn::Math::dot(data->duu, data->normal), m = Vorn::Math::dot(data->duv, data->normal),
               n = Vorn::Math::dot(data->dvv, data->normal);
  *curvature = (l * a * a + 2 * m * a * b + n * b * b) / first;
  return 0;
}

}  // extern "C"
