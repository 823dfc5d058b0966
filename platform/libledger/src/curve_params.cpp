// Parameters on curves and the basis of trimmed curves.

#include "ledger/ki.h"
#include "ledger_internal.h"
#include "vxengine/vx.h"

using namespace ledger;

extern "C" {

int KI_enpapc(int curve, const double point[3], double* t) {
  KiCall call;
  if (!point || !t) return KI_ERROR_bad_position;
  *t = 0.0;
  const VX_VECTOR_s p{point[0], point[1], point[2]};
  int result = 0;
  VX_range_1_r_s range{};
  const int code = VX_GEOM_range_vector(curve, &p, nullptr, &result, &range);
  if (code) return code;
  double precision = 0.0;
  VX_SESSION_ask_precision(&precision);
  // Only a point on the curve has a parameter.
  if (range.distance > 10.0 * precision) return KI_ERROR_bad_position;
  *t = range.end.parameters[0];
  return 0;
}

int KI_outrcu(int curve, int* basis, double* r0, double* r1) {
  KiCall call;
  if (!basis || !r0 || !r1) return KI_ERROR_bad_position;
  *basis = 0;
  *r0 = *r1 = 0.0;
  VX_INTERVAL_s interval{0, 0};
  int cls = 0;
  int code = VX_ENTITY_ask_class(curve, &cls);
  if (code) return code;
  if (cls == VX_CLASS_trcurve) {
    code = VX_TRCURVE_ask(curve, basis, &interval);
  } else {
    // A curve that is not trimmed is its own basis over its interval.
    *basis = curve;
    code = VX_CURVE_ask_interval(curve, &interval);
  }
  if (code) return code;
  *r0 = interval.low;
  *r1 = interval.high;
  return 0;
}

}  // extern "C"
