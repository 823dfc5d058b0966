// What occurrences answer in a single part: nothing is designed in context,
// so context adjustments leave values as they are.

#include "instances/occ.h"

extern "C" {

void OCC_adjust_design_in_context_point(tag_t, double[3], logical) {}
void OCC_adjust_design_in_context_vector(tag_t, double[3], logical) {}

}  // extern "C"
