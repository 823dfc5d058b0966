// Sketch members, as the sketcher answers them (none without a sketcher).

#include "document/sketch.h"
#include "document/sketch_answers.h"

namespace {
const SKET_document_answers_t*& SketcherAnswers() {
  static const SKET_document_answers_t* answers = nullptr;
  return answers;
}
}  // namespace

extern "C" {

void SKET_register_document_answers(const SKET_document_answers_t* answers) { SketcherAnswers() = answers; }
const SKET_document_answers_t* SKET_ask_document_answers(void) { return SketcherAnswers(); }

tag_t ES_find_sketch_of_member(tag_t curve) {
  const auto* a = SketcherAnswers();
  return a && a->parent_sketch ? a->parent_sketch(curve) : 0;
}
int ES_count_sketch_members(tag_t sketch) {
  const auto* a = SketcherAnswers();
  return a && a->count_members ? a->count_members(sketch) : 0;
}
tag_t ES_read_sketch_member(tag_t sketch, int index) {
  const auto* a = SketcherAnswers();
  return a && a->read_member ? a->read_member(sketch, index) : 0;
}

}  // extern "C"
