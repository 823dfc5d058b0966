// Sketch and constraint-system queries of a host without sketches.

#include "document/sketch.h"

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

}  // namespace

extern "C" {

logical SKET_is_a_sketch_frec(Vorn::FEATURE_RECORD*) { return false; }
tag_t SKET_ask_parent_sketch(tag_t) { return 0; }
int SKET_ask_sketch_matrix(tag_t, double[16]) { return 1; }

int SKET_ask_all_sos_of_eid(tag_t, tag_t, tag_t** objects) {
  if (objects) *objects = nullptr;
  return 0;
}

int CS2_ask_assoc_cs(tag_t, int* count, tag_t** systems) {
  if (count) *count = 0;
  if (systems) *systems = nullptr;
  return 0;
}

int CS2_delink_geom_from_cs(tag_t, tag_t*, int, logical) {
  Calls().push_back("CS2_delink_geom_from_cs");
  return 0;
}

}  // extern "C"

const std::vector<std::string>& SKET_TEST_ask_calls() { return Calls(); }
void SKET_TEST_reset() { Calls().clear(); }
