// Sketch services of a hidden normal projection: the master sketch takes
// the projection's new outputs as fixed members, rereads the ones it holds
// and lets go of those the projection no longer makes.

#include "drafter/sketch_cproj.h"

#include <algorithm>
#include <vector>

#include "drafter/cs2.h"
#include "drafter/cs2_offset.h"
#include "drafter/sketches.h"
#include "featurebase/es_dcurve.h"
#include "featurebase/feature_record.h"
#include "foundry/holders.h"
#include "sketch_internal.h"

namespace Vorn {
namespace Sketch {

int SynchroniseCproj(FEATURE_RECORD* master, FEATURE_RECORD* slave, int count, const tag_t* curves_before) {
  const tag_t sketch = master ? FREC_ask_body_eid_p(master) : 0;
  if (!slave || !Drafter::Find(sketch)) return 0;
  int n = 0;
  PoolArray<tag_t> made;
  FREC_collect_all_dcurve(slave, &n, made.out());
  const std::vector<tag_t> outputs(made.get(), made.get() + n);
  const tag_t cs = SKET_ask_cs_of_sketch(sketch);
  // A curve the projection no longer makes leaves the sketch, and with it
  // what the sketch tied to it: the caller is warned.
  bool lost = false;
  for (int i = 0; curves_before && i < count; ++i) {
    const tag_t old = curves_before[i];
    if (!old || std::find(outputs.begin(), outputs.end(), old) != outputs.end()) continue;
    if (SKET_ask_sketch_of_member(old) == sketch) {
      SKET_remove_member(sketch, old);
      lost = true;
    }
  }
  for (tag_t curve : outputs) {
    if (SKET_ask_sketch_of_member(curve) == sketch) {
      if (cs) CS2_reread_geom(cs, curve);
      continue;
    }
    if (const int code = SKET_add_and_fully_fix_geom(sketch, curve, true)) return code;
  }
  SKSTATE_set_sketch_changed();
  return lost ? SKET_WARN_cproj_curves_lost : 0;
}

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
