// Curves evaluated through a callback: two pool blocks, the inner one known
// to the evaluator by its address and its pool sequence number.

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "foundry/memory.h"
#include "kernel_util.h"
#include "reckon/curve.h"

namespace {

// Inner blocks of the callback curves made here, by address, with the pool's
// number of each. A pool mark frees blocks without telling this table; the
// number tells a block still alive from a later one at the same address.
struct KnownBlocks {
  std::unordered_map<const void*, unsigned long long> numbers;
  size_t sweepAt = 64;

  bool Holds(const void* inner) {
    auto it = numbers.find(inner);
    if (it == numbers.end()) return false;
    if (it->second == SM_ask_block_sequence(inner)) return true;
    numbers.erase(it);
    return false;
  }
  // Entries of blocks freed behind the table's back go when the table has
  // doubled since the last sweep.
  void Add(const void* inner) {
    if (numbers.size() >= sweepAt) {
      for (auto it = numbers.begin(); it != numbers.end();)
        it = it->second == SM_ask_block_sequence(it->first) ? std::next(it) : numbers.erase(it);
      sweepAt = std::max<size_t>(64, 2 * numbers.size());
    }
    numbers[inner] = SM_ask_block_sequence(inner);
  }
};

KnownBlocks& Blocks() {
  static KnownBlocks blocks;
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
  Blocks().numbers.erase(curve->data);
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
  Blocks().Add(inner);
  return outer;
}

bool EVC_is_callback_curve(const OZ_CURVE_struct_s* curve) {
  return curve && curve->type == OZ_CURVE_ISO && Blocks().Holds(curve->data);
}

}  // extern "C"
