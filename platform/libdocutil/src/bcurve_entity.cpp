// B-curve data of curve entities, read and rewritten in place.

#include "docutil/bcurve_entity.h"

#include <algorithm>
#include <cmath>

#include "document/rm.h"
#include "kernel_class.h"
#include "reckon/bcurve_entity.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_platform.h"

namespace {

// The kernel curve of a curve entity: a spline entity of the part holds one,
// a free kernel curve is its own; 0 for anything else.
int free_curve(tag_t tag) {
  if (RM_is_entity(tag)) {
    const Vorn::RM_entity* e = RM_ask_entity_of_tag(tag, 0);
    tag = e && e->type == RM_type_spline ? e->kernelTag : 0;
  }
  if (tag == 0 || tag >= (1u << 30)) return 0;
  const int cls = docutil_detail::live_kernel_class(static_cast<int>(tag));
  return cls >= 3001 && cls <= 3999 ? static_cast<int>(tag) : 0;
}

// Replaces the curve's geometry by that of a new curve and deletes the new one.
int replace_with(int curve, int made) {
  if (made == 0) return 1;
  const int rc = VXP_CURVE_replace_geometry(curve, made);
  VX_ENTITY_delete(1, &made);
  return rc == 0 ? 0 : 1;
}

}  // namespace

extern "C" {

BCURVE_DATA* es0950(tag_t curve) {
  const int k = free_curve(curve);
  OZ_CURVE_struct_s* c = evcrvu(k ? static_cast<tag_t>(k) : curve);
  if (!c) return nullptr;
  BCURVE_DATA* d = c->type == OZ_CURVE_BCURVE ? BCEV_copy(static_cast<const BCURVE_DATA*>(c->data)) : nullptr;
  evcrvf(c);
  return d;
}

int j0990c(tag_t curve, const BCURVE_DATA* data) {
  const int k = free_curve(curve);
  if (!k || !data) return 1;
  return replace_with(k, static_cast<int>(BC_generate_eid(nullptr, data, 0)));
}

int j0991(tag_t curve, const double range[2]) {
  const int k = free_curve(curve);
  if (!k || !range || !(range[1] > range[0])) return 1;
  VX_INTERVAL_s limits{};
  if (VX_CURVE_ask_interval(k, &limits) != 0) return 1;
  const double slack = 1e-9 * (1.0 + std::fabs(limits.high - limits.low));
  if (range[0] < limits.low - slack || range[1] > limits.high + slack) return 1;
  const VX_INTERVAL_s piece{std::max(range[0], limits.low), std::min(range[1], limits.high)};
  int made = 0;
  logical exact = false;
  if (VX_CURVE_make_bcurve(k, piece, false, false, 1e-9, &made, &exact) != 0) return 1;
  return replace_with(k, made);
}

int j0037(tag_t curve, const double range[2]) { return j0991(curve, range); }

void df_delete_dims(tag_t) {}
void df_bcurv_delete(tag_t) {}

}  // extern "C"
