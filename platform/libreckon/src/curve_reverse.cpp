// Reversed copies of curve records.

#include "reckon/curve_reverse.h"

#include <cmath>

#include "reckon/bcurve_ops.h"

extern "C" OZ_CURVE_struct_s* ev_rev_dir(const OZ_CURVE_struct_s* curve) {
  if (!curve || !curve->data || curve->type == OZ_CURVE_KERNEL) return nullptr;
  OZ_CURVE_struct_s* r = ev_copy_curve(curve);
  if (!r) return nullptr;
  const double a = r->range[0], b = r->range[0] + r->range[1];
  switch (r->type) {
    case OZ_CURVE_POINT:
      break;
    case OZ_CURVE_LINE:
    case OZ_CURVE_LINE_2: {
      auto* line = static_cast<EVC_line_s*>(r->data);
      for (int i = 0; i < 3; ++i) {
        line->start[i] += (a + b) * line->delta[i];
        line->delta[i] = -line->delta[i];
      }
      break;
    }
    case OZ_CURVE_ARC: {
      // cos(phi - t), sin(phi - t) with phi = a + b: new axes from the old.
      auto* arc = static_cast<EVC_arc_s*>(r->data);
      const double c = std::cos(a + b), s = std::sin(a + b);
      for (int i = 0; i < 3; ++i) {
        const double x = arc->x_axis[i], y = arc->y_axis[i];
        arc->x_axis[i] = c * x + s * y;
        arc->y_axis[i] = s * x - c * y;
      }
      break;
    }
    case OZ_CURVE_CONIC: {
      // Every conic form is even in its first axis and odd in its second.
      auto* conic = static_cast<EVC_conic_s*>(r->data);
      for (double& v : conic->axis2) v = -v;
      const double r0 = conic->range[0];
      conic->range[0] = -conic->range[1];
      conic->range[1] = -r0;
      r->range[0] = -b;
      break;
    }
    case OZ_CURVE_BCURVE:
      bc_rev_dir(static_cast<BCURVE_DATA*>(r->data));
      break;
    default:
      evcrvf(r);
      return nullptr;
  }
  return r;
}
