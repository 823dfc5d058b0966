// Run-time strings: the plane of a string, replacing and listing its
// entities, and blanking them.

#include <algorithm>

#include "document/es.h"
#include "featurebase/cmp.h"
#include "featurebase/profile.h"
#include "foundry/holders.h"
#include "foundry/memory.h"
#include "numerics/scale.h"

namespace {

// Counts the strings that may be indexed: one for built-in storage, otherwise the record's count.
// Each function below checks its index against this and then works on one string's entity array.
// That array belongs to the item, so replacing takes a copy of the caller's tags and listing hands
// out a fresh copy.
int StringCount(const CMP_RT_s* rt) { return !rt || !rt->items ? 0 : rt->items == &rt->storage ? 1 : rt->count; }

const CMP_RT_item_s* Item(const CMP_RT_s* rt, int string) {
  return string >= 0 && string < StringCount(rt) ? &rt->items[string] : nullptr;
}

}  // namespace

extern "C" {

// Returns 0 with the normal set, 1 for bad input or a string without curves, and 2 when the curves
// fix no single plane, as with one straight line.
int CMP_RT_planar_normal(const CMP_RT_s* rt, int string, double normal[3]) {
  const CMP_RT_item_s* it = Item(rt, string);
  if (!it || !normal) return 1;
  int n = 0;
  Vorn::PoolArray<tag_t> curves;
  CMP_RT_ask_curves(rt, string, 0, &n, curves.out());
  if (n <= 0) return 1;
  // A tolerance that is zero or negative falls back to the system value.
  const double tol = rt->tolerances[0] > 0.0 ? rt->tolerances[0] : srfc1[0];
  double point[3];
  return CMP_find_planar_normal_tol(n, curves.get(), tol, normal, point) == 1 ? 0 : 2;
}

// Zero entities is valid and empties the string. The old array is freed before the copy, so tags
// must not point into it.
void CMP_RT_replace_rm_entities(CMP_RT_s* rt, int index, int n, const tag_t* tags, Vorn::FEATURE_RECORD*) {
  if (index < 0 || index >= StringCount(rt) || n < 0 || (n > 0 && !tags)) return;
  CMP_RT_item_s& it = rt->items[index];
  SM_free(it.entities);
  it.entities = nullptr;
  it.num_entities = n;
  if (n == 0) return;
  it.entities = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * n));
  std::copy(tags, tags + n, it.entities);
}

void CMP_RT_ask_rm_entities(const CMP_RT_s* rt, int string, logical, int* n, tag_t** tags) {
  if (n) *n = 0;
  if (tags) *tags = nullptr;
  const CMP_RT_item_s* it = Item(rt, string);
  // Both outputs are already cleared here, so a bad index reads as an empty list.
  if (!it || !n) return;
  *n = it->num_entities;
  if (!tags || it->num_entities <= 0) return;
  *tags = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * it->num_entities));
  std::copy(it->entities, it->entities + it->num_entities, *tags);
}

void CMP_RT_blank(const CMP_RT_s* rt, int string) {
  const CMP_RT_item_s* it = Item(rt, string);
  if (!it) return;
  // Zero tags in the array are passed over.
  for (int i = 0; i < it->num_entities; ++i)
    if (it->entities[i]) ES_write_blank_status(it->entities[i], true);
}

}  // extern "C"
