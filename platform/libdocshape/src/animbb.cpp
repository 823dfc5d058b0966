// Animated geometry: none, or what a test gave.

#include "docshape/animbb.h"

#include <map>
#include <utility>

namespace {

std::map<tag_t, std::pair<int, void*>>& Animated() {
  static std::map<tag_t, std::pair<int, void*>> animated;
  return animated;
}

}  // namespace

extern "C" {

int ANIMBB_ask_geom_data(tag_t entity, int* status, int* kind, void** data) {
  auto it = Animated().find(entity);
  const bool found = it != Animated().end();
  if (status) *status = found ? 1 : 0;
  if (kind) *kind = found ? it->second.first : 0;
  if (data) *data = found ? it->second.second : nullptr;
  return 0;
}

}  // extern "C"

void ANIMBB_TEST_set_geom_data(tag_t entity, int kind, void* data) { Animated()[entity] = {kind, data}; }
void ANIMBB_TEST_reset() { Animated().clear(); }
