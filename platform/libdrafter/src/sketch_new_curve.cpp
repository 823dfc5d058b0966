// New members of the active sketch. This host has no sketches, so no sketch
// is active and a curve can join none.

#include "drafter/sketch.h"

extern "C" {

int SKET_add_new_curve(tag_t curve) { return SKET_add_new_curve_2(curve, 0, 1); }

int SKET_add_new_curve_2(tag_t curve, int, int) {
  if (!curve) return SKET_ERR_no_curve;
  return SKET_ask_active_sketch() ? 0 : SKET_ERR_no_active_sketch;
}

}  // extern "C"
