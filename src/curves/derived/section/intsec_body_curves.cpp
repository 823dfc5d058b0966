// The curves a plane section of a body makes, deleted or retired.

#include "curves/derived/section/intsec_body_curves.h"

namespace intsec_body {

// A curve made here deleted: an entity with its kernel curve, or a bare
// kernel curve.
void IntsecDeleteCurve(tag_t curve) {
  if (RM_ask_entity_type(curve) >= 0)
    UPDATE_delete_objects_immediately(1, &curve);
  else
    EVM_free_wb_curve(&curve);
}

// Curves a join took: an entity sleeps until the update ends; a curve that
// is no entity, which nothing else knows, goes now.
void IntsecRetireJoined(const std::vector<tag_t>& taken) {
  for (tag_t t : taken) {
    if (RM_ask_entity_type(t) < 0) {
      IntsecDeleteCurve(t);
      continue;
    }
    RM_set_sleep_state(t, true);
    UPDATE_log_entity_to_delete(t);
  }
}

// Curve entities made by a step, deleted when it ends by an error; kept

}  // namespace intsec_body
