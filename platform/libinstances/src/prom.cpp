// The promotion table.

#include "instances/prom.h"

#include <map>

namespace {

struct Promotion {
  tag_t base = 0;
  tag_t context = 0;
};

std::map<tag_t, Promotion>& promotions() {
  static std::map<tag_t, Promotion> entries;
  return entries;
}

}  // namespace

extern "C" {

logical PROM_is_object_a_promotion(tag_t object) { return object != 0 && promotions().count(object) != 0; }

tag_t PROM_find_base_of_prom(tag_t promotion) {
  auto it = promotion ? promotions().find(promotion) : promotions().end();
  return it == promotions().end() ? 0 : it->second.base;
}

tag_t PROM_find_prom_of_base(tag_t base, tag_t context) {
  if (!base) return 0;
  for (const auto& [promotion, entry] : promotions())
    if (entry.base == base && (context == 0 || entry.context == context)) return promotion;
  return 0;
}

}  // extern "C"

bool PROM_TEST_register_promotion(tag_t promotion, tag_t base, tag_t context) {
  if (!promotion || !base || promotions().count(promotion)) return false;
  promotions()[promotion] = Promotion{base, context};
  return true;
}

void PROM_TEST_clear_promotions() { promotions().clear(); }
