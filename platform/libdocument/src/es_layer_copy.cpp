// Entity copies onto a layer and the application module roots.

#include "document/es_copy.h"
#include "document/module_roots.h"

#include <vector>

#include "document/es.h"
#include "entity.h"
#include "internal.h"
#include "vxengine/vx.h"

using namespace Vorn;
using namespace Vorn::Doc;

namespace {

// Copies of the open brackets, innermost last.
std::vector<std::vector<tag_t>>& Brackets() {
  static std::vector<std::vector<tag_t>> brackets;
  return brackets;
}

void DeleteCopy(tag_t copy) {
  RM_entity* e = Entity(copy);
  if (!e) return;
  int kernel = static_cast<int>(e->kernelTag);
  logical alive = false;
  if (kernel && VX_ENTITY_is(kernel, &alive) == 0 && alive) VX_ENTITY_delete(1, &kernel);
  OM_delete_object(e);
}

}  // namespace

extern "C" {

void ES_begin_copy_to_layer(void) { Brackets().emplace_back(); }

int ES_copy_entity_onto_layer(tag_t entity, int layer, tag_t* copy) {
  if (copy) *copy = 0;
  RM_entity* e = Entity(entity);
  if (!e) return RM_ERR_not_entity;
  PART_part* part = PART_ask_part_of_object_p(entity);
  if (!part) return RM_ERR_not_entity;
  auto* c = static_cast<RM_entity*>(InPart(part, [&] { return OM_deep_copy_object(e, part); }));
  if (auto* d = dynamic_cast<RM_displayable_entity*>(c); d && d->soParms)
    OM_delete_referenced_object(d, RM_displayable_entity::soParmsAttId);
  if (e->kernelTag) {
    int k = 0;
    VX_ENTITY_copy(static_cast<int>(e->kernelTag), &k);
    OM_set_tag(c, RM_entity::kernelTagAttId, static_cast<tag_t>(k));
  }
  const tag_t tag = c->GetTag();
  if (layer >= 0) ES_set_layer(tag, layer);
  if (!Brackets().empty()) Brackets().back().push_back(tag);
  if (copy) *copy = tag;
  return 0;
}

void ES_end_copy_to_layer_normal(void) {
  if (!Brackets().empty()) Brackets().pop_back();
}

void ES_end_copy_to_layer_upon_error(void) {
  if (Brackets().empty()) return;
  const std::vector<tag_t> copies = std::move(Brackets().back());
  Brackets().pop_back();
  for (tag_t t : copies) DeleteCopy(t);
}

}  // extern "C"
