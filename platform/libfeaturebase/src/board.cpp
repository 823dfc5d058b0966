// Body entities of kernel bodies in the work part.

#include "featurebase/board.h"

#include <algorithm>
#include <vector>

#include "featurebase/boolean.h"

#include "document/es.h"
#include "document/part.h"
#include "document/rm.h"
#include "foundry/errors.h"
#include "vxengine/vx.h"

namespace {

// Bodies marked changed and not yet processed.
std::vector<int> g_waiting;

// Walks the work part's solids for the first body entity holding this kernel body. Entities of
// other parts are not searched, and a zero body or no work part answers 0.
tag_t BodyEntity(int body) {
  const tag_t part = CONTEXT_ask_work_part();
  if (body == 0 || part == 0) return 0;
  for (tag_t e = RM_cycle_entities_by_type(part, RM_type_solid); e != 0; e = RM_next_entity_of_type(part, RM_type_solid, e))
    if (ES_solid_is_a_body(e) && static_cast<int>(ES_solid_ask_kernvex_tag(e)) == body) return e;
  return 0;
}

}  // namespace

extern "C" {

logical is_solid_logged(int body, tag_t* solid) {
  const tag_t e = BodyEntity(body);
  if (solid) *solid = e;
  return e != 0;
}

// Reuses the entity the body already has, so logging twice makes no second one. A new entity is
// made only when the kernel confirms the number is a body; a failure at any step answers 0.
void log_wb_solid(int* body, tag_t* solid) {
  tag_t e = body ? BodyEntity(*body) : 0;
  int cls = 0;
  if (e == 0 && body && *body && Vorn::Error::KernelCode([&] { return VX_ENTITY_ask_class(*body, &cls); }) == 0 &&
      cls == VX_CLASS_body && ES_create_solid_entity(CONTEXT_ask_work_part(), static_cast<tag_t>(*body), RM_solid_body, &e) != 0)
    e = 0;
  if (solid) *solid = e;
}

// Zero is ignored and a body waits only once, so the waiting count is a count of distinct bodies.
void change_wb_body(int body) {
  if (body != 0 && std::find(g_waiting.begin(), g_waiting.end(), body) == g_waiting.end()) g_waiting.push_back(body);
}

void process_wb_board(void) { g_waiting.clear(); }

int wb_board_waiting_count(void) { return static_cast<int>(g_waiting.size()); }

void update_wb_board(int) { process_wb_board(); }

int assign_wb_body(int body, tag_t entity) {
  int cls = 0;
  if (body == 0 || Vorn::Error::KernelCode([&] { return VX_ENTITY_ask_class(body, &cls); }) != 0 ||
      cls != VX_CLASS_body)
    return FEATBASE_ERR_no_body;
  // An entity already holding the body is left untouched.
  if (ES_solid_ask_kernvex_tag(entity) == static_cast<tag_t>(body)) return 0;
  return ES_solid_set_kernvex_tag(entity, static_cast<tag_t>(body));
}

// The entity must already hold this body, as after assign_wb_body; otherwise RM_ERR_bad_type is
// answered and nothing changes.
int process_wb_body(int body, tag_t entity) {
  int cls = 0;
  if (body == 0 || Vorn::Error::KernelCode([&] { return VX_ENTITY_ask_class(body, &cls); }) != 0 ||
      cls != VX_CLASS_body)
    return FEATBASE_ERR_no_body;
  if (!ES_solid_is_a_body(entity)) return RM_ERR_bad_type;
  if (ES_solid_ask_kernvex_tag(entity) != static_cast<tag_t>(body)) return RM_ERR_bad_type;
  if (RM_ask_sleep_state(entity)) RM_set_sleep_state(entity, false);
  // Empties the whole waiting list, not just this body's entry.
  process_wb_board();
  return 0;
}

}  // extern "C"
