// B-curve entities read field by field, and kernel curves of product curves.

#include "docutil/bcurve_read.h"

#include <algorithm>
#include <memory>

#include "docutil/bcurve_entity.h"
#include "document/rm.h"
#include "kernel_class.h"
#include "reckon/bcurve.h"
#include "reckon/curve.h"
#include "reckon/entity.h"
#include "reckon/tracer.h"

namespace {

struct BcurveReadFree {
  void operator()(BCURVE_DATA* d) const { ev0952(d); }
};

// The returned owner frees the record through ev0952 on every way out of a caller, and it is empty
// when es0950 yields no record.
std::unique_ptr<BCURVE_DATA, BcurveReadFree> BcurveRead(tag_t curve) {
  return std::unique_ptr<BCURVE_DATA, BcurveReadFree>(es0950(curve));
}

}  // namespace

extern "C" {

int es0911(tag_t curve, int* poles, int* order, int* periodic) {
  const auto d = BcurveRead(curve);
  if (!d) return 1;
  // Each output is optional, so a caller may pass null for what it does not need.
  if (poles) *poles = d->num_poles;
  if (order) *order = d->order;
  if (periodic) *periodic = d->periodic ? 1 : 0;
  return 0;
}

int es0912(tag_t curve, double* knots) {
  const auto d = BcurveRead(curve);
  if (!d || !knots) return 1;
  // The caller's array must hold poles plus order values: 6 poles of order 4 write 10 knots.
  std::copy(d->knots, d->knots + d->num_poles + d->order, knots);
  return 0;
}

int es0914(tag_t curve, double* poles) {
  const auto d = BcurveRead(curve);
  if (!d || !poles) return 1;
  // Four doubles go out per pole, so 6 poles fill 24.
  std::copy(d->poles, d->poles + 4 * d->num_poles, poles);
  return 0;
}

int PX_get_kv_curve_data_of_wb_eid(tag_t curve) {
  tag_t kernel = curve;
  // An entity tag is swapped for the kernel tag it carries; any other tag is taken as a kernel tag
  // already.
  if (RM_is_entity(curve)) {
    const Vorn::RM_entity* e = RM_ask_entity_of_tag(curve, 0);
    kernel = e ? e->kernelTag : 0;
  }
  if (kernel == 0 || kernel >= (1u << 30)) return 0;
  const int cls = docutil_detail::live_kernel_class(static_cast<int>(kernel));
  if (cls < 3001 || cls > 3999) return 0;
  int copy = 0;
  // The caller receives a new kernel entity, not the one behind the tag, and 0 if the copy fails.
  return VX_ENTITY_copy(static_cast<int>(kernel), &copy) == 0 ? copy : 0;
}

}  // extern "C"

extern "C" void pxcutc(tag_t curve, int* kernel_curve, int* failure) {
  *kernel_curve = PX_get_kv_curve_data_of_wb_eid(curve);
  if (*kernel_curve == 0) {
    // Any other curve entity: a kernel B-curve of its record.
    Vorn::CurveRecord record(evcrvu(curve));
    // A failed conversion resets the output to 0, because the failure flag below is derived from
    // that value alone.
    if (record.get() && TraceConvertWBToKernvexCurve(record.get(), kernel_curve) != 0) *kernel_curve = 0;
  }
  *failure = *kernel_curve == 0 ? 1 : 0;
}
