// The face references of a body reference, for a host without body
// references: none.

#include "featurebase/bref.h"

extern "C" void BREF_ask_frefs_of_bref(OM_object_t*, int* count, OM_object_t*** frefs) {
  if (count) *count = 0;
  if (frefs) *frefs = nullptr;
}
