// Curves evaluated through a callback: two pool blocks, the inner one known
// to the evaluator by its address.

#include <set>

#include "foundry/memory.h"
#include "kernel_util.h"
#include "reckon/curve.h"

namespace {

std::set<const void*>& Blocks() {
  static std::set<const void*> blocks;
  return blocks;
}

}  // namespace

namespace reckon_detail {

int evaluate_callback_curve(const OZ_CURVE_struct_s* curve, int order, double t, double* out) {
  const auto* c = static_cast<const EVC_callback_curve_s*>(curve->data);
  double point[3] = {0, 0, 0}, derivative[3] = {0, 0, 0};
  c->evaluate(c->curve, &t, nullptr, order, point, derivative);
  for (int i = 0; i < 3 * (order + 1); ++i) out[i] = 0.0;
  for (int i = 0; i < 3; ++i) {
    out[i] = point[i];
    if (order > 0) out[3 + i] = derivative[i];
  }
  return 0;
}

bool release_callback_curve(OZ_CURVE_struct_s* curve) {
  if (!EVC_is_callback_curve(curve)) return false;
  Blocks().erase(curve->data);
  SM_free(curve->data);
  SM_free(curve);
  return true;
}

}  // namespace reckon_detail

extern "C" {

OZ_CURVE_struct_s* EVC_create_callback_curve(void* curve, EVC_curve_callback_f evaluate, double start, double end,
                                             int closed) {
  if (!evaluate || !(end > start)) return nullptr;
  auto* inner = static_cast<EVC_callback_curve_s*>(SM_alloc(sizeof(EVC_callback_curve_s)));
  auto* outer = static_cast<OZ_CURVE_struct_s*>(SM_alloc(sizeof(OZ_CURVE_struct_s)));
  *inner = EVC_callback_curve_s{curve, evaluate, start, end, closed ? 1 : 0};
  *outer = OZ_CURVE_struct_s{inner, OZ_CURVE_ISO, {start, end}, closed ? 1 : 0};
  Blocks().insert(inner);
  return outer;
}

bool EVC_is_callback_curve(const OZ_CURVE_struct_s* curve) {
  return curve && curve->type == OZ_CURVE_ISO && Blocks().count(curve->data) > 0;
}

}  // extern "C"
