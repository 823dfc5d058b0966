// Curve entities made from B-curve data.

#include "kernel_util.h"
#include "reckon/bcurve_entity.h"

extern "C" {

tag_t BC_generate_eid(const void* defining, const BCURVE_DATA* data, int flag) {
  (void)defining;
  (void)flag;
  if (!data) return 0;
  return static_cast<tag_t>(reckon_detail::kernel_bcurve_of(data));
}

}  // extern "C"
