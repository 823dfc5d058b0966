// Refitting a B-surface on uniform knots.

#include "docshape/refit_bsurface.h"

#include "reckon/bsurface_ops.h"

namespace {

// Copies a base surface, its orders and its patch counts into a REFIT_INFO and runs the refit,
// which gets a callback to evaluate points on that base.
void EvaluateBase(void* data, double u, double v, double point[3], int* status) {
  *status = ev4300(static_cast<const BSURF_DATA*>(data), u, v, 0, point);
}

}  // namespace

extern "C" {

int MODIFYSRF_6_create_bsrf(const BSURF_DATA* surface, int degree_u, int degree_v, int spans_u, int spans_v,
                            REFIT_CORE_data_t* core, BSURF_DATA** result) {
  if (!result) return 1;
  *result = nullptr;
  if (!surface || degree_u < 1 || degree_v < 1 || spans_u < 1 || spans_v < 1) return 1;
  REFIT_INFO info{};
  info.fit_kind = 1;
  info.base = const_cast<BSURF_DATA*>(surface);
  // The order is the degree plus one, so degree 3 gives 4, and the check above keeps it at 2 or
  // more.
  info.order_u = degree_u + 1;
  info.order_v = degree_v + 1;
  info.patches_u = spans_u;
  info.patches_v = spans_v;
  info.evaluator = EvaluateBase;
  (void)core;
  return REFITSRF_refit_surface(&info, result);
}

}  // extern "C"
