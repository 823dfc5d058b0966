// The three strings of a trim curve or curve length feature in a run-time
// record: the string to trim, the first and the second bounding string, and
// the feature's codes for a string the record refuses to store.

#include "curves/trim/trim_curves.h"
#include "featurebase/profile.h"
#include "foundry/memory.h"
#include "numerics/scale.h"

extern "C" {

void TRCRV_init_strings(CMP_RT_s* rt) {
  if (!rt) return;
  *rt = CMP_RT_s{};
  rt->items = static_cast<CMP_RT_item_s*>(SM_alloc(TRCRV_STRING_COUNT * sizeof(CMP_RT_item_s)));
  rt->count = TRCRV_STRING_COUNT;
  CMP_RT_init(rt, TRCRV_STRING_COUNT);
  rt->tolerances[0] = srfc1[0];
  rt->tolerances[1] = srfc1[1];
}

void TRCRV_free_strings(CMP_RT_s* rt) {
  if (!rt || !rt->items) return;
  CMP_RT_free(rt);
  if (rt->items != &rt->storage) SM_free(rt->items);
  rt->items = nullptr;
  rt->count = 0;
}

int TRCRV_map_profile_code(int code) {
  switch (code) {
    case 1000: return TRCRV_ERR_string_refused;
    case 1001: return TRCRV_ERR_string_unusable;
    case 1002: return TRCRV_ERR_string_profile_refused;
    case 2000: return TRCRV_ERR_bound1_later;
    case 2001: return TRCRV_ERR_bound1_unusable;
    case 2002: return TRCRV_ERR_bound1_not_in_part;
    case 3000: return TRCRV_ERR_bound2_later;
    case 3001: return TRCRV_ERR_bound2_unusable;
    case 3002: return TRCRV_ERR_bound2_not_in_part;
    default: return code;
  }
}

}  // extern "C"
