// Sketch services of a hidden normal projection: no sketch exists here.

#include "drafter/sketch_cproj.h"

#include <vector>

#include "drafter/cs2.h"

namespace Vorn {
namespace Sketch {

int SynchroniseCproj(FEATURE_RECORD*, FEATURE_RECORD*, int, const tag_t*) { return 0; }

}  // namespace Sketch
}  // namespace Vorn

extern "C" {
int SKET_xg_adjust_geoms_and_cons(tag_t cs, int count, const tag_t* curves, const int* old_types,
                                  const int* new_types) {
  std::vector<tag_t> changed;
  for (int i = 0; cs && i < count; ++i)
    if (!old_types || !new_types || old_types[i] != new_types[i]) changed.push_back(curves[i]);
  if (changed.empty()) return 0;
  if (const int code = CS2_xg_adjust_geoms_and_cons(cs, static_cast<int>(changed.size()), changed.data())) return code;
  return CS2_xg_apply_cs2_created_cons(cs);
}
bool SKET_is_reference(tag_t, tag_t) { return false; }
void SKET_set_reference_state(tag_t, const tag_t*, int, bool) {}
void SKET_set_ref_bit_state(tag_t, bool) {}
}
