// The least distance between two entities and the middle of a curve.

#include <cmath>
#include <utility>

#include "docutil/crv_length.h"
#include "document/es.h"
#include "document/rm.h"
#include "foundry/errors.h"
#include "foundry/memory.h"
#include "foundry/owned.h"
#include "kernel_class.h"
#include "numerics/scale.h"
#include "numerics/vec3.h"
#include "reckon/bcurve_entity.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "vxengine/vx.h"
#include "vxengine/vx_curve_length.h"
#include "vxengine/vx_owners.h"

namespace {

using Vorn::BCurveData;

// The kernel side of an entity: its own kernel tag (a solid face or edge, a
// spline's curve, a free kernel curve), or a scratch copy of its geometry.
struct KernelSide {
  // Stays zero until KernelOf has succeeded, so nothing may query it before that.
  int tag = 0;
  bool curve = false;
  bool topology = false;
  VX_INTERVAL_s interval{};
  // Holds the handle of a point or curve created for the measurement. tag then repeats that
  // handle, so the struct has to outlive each kernel call made on tag.
  Vorn::ScratchEntity scratch;
};

// Fills side from a tag. A tag known to RM is resolved by its entity type, and one unknown to RM
// is taken to be a kernel tag already. On false, side may be partly filled and must not be
// measured.
bool KernelOf(tag_t entity, KernelSide& side) {
  int kernel = 0;
  if (RM_is_entity(entity)) {
    const Vorn::RM_entity* e = RM_ask_entity_of_tag(entity, 0);
    switch (e ? e->type : 0) {
      case RM_type_point: {
        double p[3];
        if (ES_ask_coordinates_of_point(entity, p) != 0) return false;
        // Lengths are multiplied by pxsfac[0] on the way into the kernel, and results by pxsfac[1]
        // on the way out, as ToPart does. Leaving out either one mixes two units in one answer.
        const VX_VECTOR_s at{p[0] * pxsfac[0], p[1] * pxsfac[0], p[2] * pxsfac[0]};
        if (Vorn::Error::KernelCode([&] { return VX_POINT_create(&at, side.scratch.out()); }) != 0) return false;
        side.tag = side.scratch.get();
        // A point returns before the class test, so curve and topology both stay false and the
        // caller measures it as plain geometry.
        return true;
      }
      case RM_type_solid:
        kernel = static_cast<int>(e->kernelTag);
        break;
      case RM_type_spline:
        kernel = static_cast<int>(e->kernelTag);
        break;
      case RM_type_line:
      case RM_type_arc:
      case RM_type_conic: {
        const BCurveData data(bc_jnt_1(entity));
        if (!data) return false;
        side.scratch.reset(static_cast<int>(BC_generate_eid(nullptr, data.get(), 0)));
        kernel = side.scratch.get();
        break;
      }
      default:
        return false;
    }
  } else {
    kernel = static_cast<int>(entity);
  }
  const int cls = docutil_detail::live_kernel_class(kernel);
  if (!cls) return false;
  side.tag = kernel;
  // These two flags choose the range call later. A live class outside both ranges, such as 4001,
  // leaves both false and is measured as plain geometry.
  side.curve = cls >= 3001 && cls <= 3999;
  side.topology = cls >= 5001 && cls <= 5007;
  if (side.curve && Vorn::Error::KernelCode([&] { return VX_CURVE_ask_interval(kernel, &side.interval); }) != 0)
    return false;
  return true;
}

void ToPart(const VX_VECTOR_s& v, double* out) {
  if (!out) return;
  out[0] = v.x * pxsfac[1];
  out[1] = v.y * pxsfac[1];
  out[2] = v.z * pxsfac[1];
}

}  // namespace

extern "C" {

// Returns 0 on success and 1 on failure, and writes the outputs only on success. Each output may
// be null. The points follow the argument order, whichever kernel call is used.
int MEASUREMENT_UTIL_get_minimum_distance(tag_t first, tag_t second, double* distance, double point_on_first[3],
                                          double point_on_second[3]) {
  KernelSide a, b;
  if (!KernelOf(first, a) || !KernelOf(second, b)) return 1;
  double d = 0.0;
  VX_VECTOR_s pa{}, pb{};
  int code = 0;
  // Two curves are measured over their own intervals. A curve paired with anything else goes
  // through the general range calls below, which are not given the interval.
  if (a.curve && b.curve) {
    VX_VECTOR_s points[2];
    double params[2];
    code = Vorn::Error::KernelCode(
        [&] { return VX_CURVE_range_curve(a.tag, a.interval, b.tag, b.interval, &d, points, params); });
    pa = points[0];
    pb = points[1];
  } else {
    const VX_range_o_s options = VX_range_o_m;
    int result = 0;
    VX_range_r_s range{};
    if (a.topology && b.topology) {
      code = Vorn::Error::KernelCode(
          [&] { return VX_TOPOL_range_array(1, &a.tag, 1, &b.tag, &options, &result, &range); });
    } else if (a.topology) {
      code = Vorn::Error::KernelCode([&] { return VX_TOPOL_range_geom(a.tag, b.tag, &options, &result, &range); });
    } else if (b.topology) {
      // This call takes the topology first, so the arguments are turned round and the ends come
      // back in that order. The swap puts the point on the first entity back in end[0].
      code = Vorn::Error::KernelCode([&] { return VX_TOPOL_range_geom(b.tag, a.tag, &options, &result, &range); });
      std::swap(range.end[0], range.end[1]);
    } else {
      code = Vorn::Error::KernelCode([&] { return VX_GEOM_range(a.tag, b.tag, &options, &result, &range); });
    }
    // The call can succeed without finding a distance. Treating that as failure keeps the contents
    // of range from being reported as a result.
    if (code == 0 && result != VX_range_result_found_c) code = 1;
    d = range.distance;
    pa = range.end[0].vector;
    pb = range.end[1].vector;
  }
  if (code != 0) return 1;
  if (distance) *distance = d * pxsfac[1];
  ToPart(pa, point_on_first);
  ToPart(pb, point_on_second);
  return 0;
}

// Tries the cheapest exact form first: line, then arc, then a spline's kernel curve, then a
// numeric arc-length table.
int CRV_get_midpoint_of_curve(tag_t curve, double point[3]) {
  if (!point) return 1;
  const Vorn::CurveRecord c(evcrvu(curve));
  if (!c) return 1;
  double lim[2];
  if (evcrvp(c.get(), lim) != 0) return 1;
  double start[3], end[3], dir[3];
  if (EVC_ask_line_data(c.get(), start, end, dir) == 0) {
    for (int k = 0; k < 3; ++k) point[k] = 0.5 * (start[k] + end[k]);
    return 0;
  }
  EVC_arc_data_s arc;
  // The middle parameter is taken as the middle of the length, which holds because an arc's
  // parameter runs evenly along it: limits 0 and 3 give 1.5.
  if (EVC_ask_arc_data(c.get(), &arc) == 0) return evcrve(c.get(), 0, 0.5 * (lim[0] + lim[1]), point) == 0 ? 0 : 1;
  // A spline's kernel curve measures itself; other curves go by the
  // evaluator's arc-length parameters.
  const Vorn::RM_entity* e = RM_is_entity(curve) ? RM_ask_entity_of_tag(curve, 0) : nullptr;
  const int kernel = e && e->type == RM_type_spline ? static_cast<int>(e->kernelTag) : 0;
  if (kernel && docutil_detail::live_kernel_class(kernel) != 0) {
    VX_INTERVAL_s iv{};
    double length = 0.0, t = 0.0;
    VX_VECTOR_s p{};
    // Each call needs the result of the one before, and && stops at the first failure. A spline
    // that fails here returns 1 and does not fall back to the table below.
    if (Vorn::Error::KernelCode([&] { return VX_CURVE_ask_interval(kernel, &iv); }) == 0 &&
        Vorn::Error::KernelCode([&] { return VX_CURVE_find_length(kernel, iv, &length); }) == 0 &&
        Vorn::Error::KernelCode(
            [&] { return VX_CURVE_find_param_at_length(kernel, iv.low, 0.5 * length, 1e-12, &t); }) == 0 &&
        Vorn::Error::KernelCode([&] { return VX_CURVE_eval(kernel, t, 0, &p); }) == 0) {
      ToPart(p, point);
      return 0;
    }
    return 1;
  }
  EV_arclrepar_s repar{};
  if (ev_fill_arclrepar(c.get(), lim[0], lim[1] - lim[0], &repar) != 0) return 1;
  double t = 0.0;
  const int code = ev_cv_par_by_arcl(c.get(), &repar, 0.5 * repar.total, &t);
  // Both arrays are released before code is looked at, so a failed lookup frees them too.
  SM_free(repar.params);
  SM_free(repar.lengths);
  if (code != 0) return 1;
  return evcrve(c.get(), 0, t, point) == 0 ? 0 : 1;
}

}  // extern "C"
