// The constraint system of a sketch that a point belongs to.

#include "datums/datum_intersection_point.h"
#include "document/sketch.h"
#include "foundry/holders.h"

extern "C" {

tag_t ask_assoc_constraint_system(tag_t tag) {
  if (!tag) return NULL_TAG;
  int n = 0;
  Vorn::PoolArray<tag_t> systems;
  CS2_ask_assoc_cs(tag, &n, systems.out());
  return n == 1 ? systems[0] : NULL_TAG;
}

}  // extern "C"
