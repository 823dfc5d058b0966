// The promotion table.

#include "instances/prom.h"

#include <map>

#include "document/es.h"
#include "document/rm.h"
#include "foundry/om.h"
#include "instances/occ.h"
#include "vxengine/vx.h"

namespace {

// Records which object each promotion came from and in which context, and makes new promotions by
// copying the base's kernel body into a new solid entity. Lookups test liveness each time, so a
// created promotion whose tag has lost its object reads as absent although its row remains.
// Registered promotions skip that test and need no object.
struct Promotion {
  tag_t base = 0;
  tag_t context = 0;
  bool made = false;  // by PROM_create_promotion: alive only while its entity is
};

std::map<tag_t, Promotion>& promotions() {
  static std::map<tag_t, Promotion> entries;
  return entries;
}

// A made promotion that an undo took away is none.
bool Live(tag_t promotion, const Promotion& p) { return !p.made || TAG_ask_pointer_of_tag(promotion) != nullptr; }

}  // namespace

extern "C" {

logical PROM_is_object_a_promotion(tag_t object) {
  auto it = object ? promotions().find(object) : promotions().end();
  return it != promotions().end() && Live(object, it->second);
}

tag_t PROM_find_base_of_prom(tag_t promotion) {
  auto it = promotion ? promotions().find(promotion) : promotions().end();
  return it == promotions().end() || !Live(promotion, it->second) ? 0 : it->second.base;
}

// A context of 0 accepts any context; among several matches the lowest promotion tag wins.
tag_t PROM_find_prom_of_base(tag_t base, tag_t context) {
  if (!base) return 0;
  for (const auto& [promotion, entry] : promotions())
    if (entry.base == base && (context == 0 || entry.context == context) && Live(promotion, entry)) return promotion;
  return 0;
}

void PROM_create_promotion(tag_t object, tag_t part, tag_t* result, int* error) {
  *result = 0;
  *error = 0;
  // An occurrence has its prototype promoted; a prototype of 0 ends in the not-an-entity error
  // below.
  const tag_t base = OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object;
  const int kernel = base ? static_cast<int>(ES_solid_ask_kernvex_tag(base)) : 0;
  if (!kernel) {
    *error = VX_ERROR_not_an_entity;
    return;
  }
  int copy = 0;
  if ((*error = VX_ENTITY_copy(kernel, &copy)) != 0) return;
  tag_t entity = 0;
  if ((*error = ES_create_solid_entity(part, static_cast<tag_t>(copy), RM_solid_body, &entity)) != 0) {
    // No entity took over the copied body, so it is deleted here.
    VX_ENTITY_delete(1, &copy);
    return;
  }
  promotions()[entity] = Promotion{base, part, true};
  *result = entity;
}

}  // extern "C"

bool PROM_TEST_register_promotion(tag_t promotion, tag_t base, tag_t context) {
  // Unlike occurrence registration, a tag already present is refused, not replaced.
  if (!promotion || !base || promotions().count(promotion)) return false;
  promotions()[promotion] = Promotion{base, context};
  return true;
}

void PROM_TEST_clear_promotions() { promotions().clear(); }
