// Sketch and constraint-system queries: the sketcher's answers when it has
// handed them over, else "no sketch".

#include "document/sketch.h"
#include "document/sketch_answers.h"

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

}  // namespace

extern "C" {

logical SKET_is_a_sketch_frec(Vorn::FEATURE_RECORD* record) {
  const auto* a = SKET_ask_document_answers();
  return a && a->is_sketch_frec ? a->is_sketch_frec(record) : false;
}
tag_t SKET_ask_parent_sketch(tag_t entity) {
  const auto* a = SKET_ask_document_answers();
  return a && a->parent_sketch ? a->parent_sketch(entity) : 0;
}
int SKET_ask_sketch_matrix(tag_t sketch, double matrix[16]) {
  const auto* a = SKET_ask_document_answers();
  return a && a->sketch_matrix ? a->sketch_matrix(sketch, matrix) : 1;
}

int SKET_ask_all_sos_of_eid(tag_t, tag_t, tag_t** objects) {
  if (objects) *objects = nullptr;
  return 0;
}

int CS2_ask_assoc_cs(tag_t geometry, int* count, tag_t** systems) {
  const auto* a = SKET_ask_document_answers();
  if (a && a->assoc_cs) return a->assoc_cs(geometry, count, systems);
  if (count) *count = 0;
  if (systems) *systems = nullptr;
  return 0;
}

int CS2_delink_geom_from_cs(tag_t system, tag_t* geometry, int count, logical flag) {
  Calls().push_back("CS2_delink_geom_from_cs");
  const auto* a = SKET_ask_document_answers();
  return a && a->delink ? a->delink(system, geometry, count, flag) : 0;
}

}  // extern "C"

const std::vector<std::string>& SKET_TEST_ask_calls() { return Calls(); }
void SKET_TEST_reset() { Calls().clear(); }
