// What occurrences answer in a single part: an object is its own prototype,
// no part occurrence shows another object, and nothing is designed in
// context, so context adjustments leave values as they are.

#include "instances/occ.h"

extern "C" {

tag_t OCC_ask_prototype_of_occ(tag_t tag) { return OCC_is_occurrence(tag) ? 0 : tag; }

tag_t OCC_find_occurrence(tag_t, tag_t) { return 0; }

void OCC_ask_occurrences_of_entity(tag_t, int* count, tag_t** occurrences) {
  if (count) *count = 0;
  if (occurrences) *occurrences = nullptr;
}

void OCC_adjust_design_in_context_point(tag_t, double[3], logical) {}
void OCC_adjust_design_in_context_vector(tag_t, double[3], logical) {}

}  // extern "C"
