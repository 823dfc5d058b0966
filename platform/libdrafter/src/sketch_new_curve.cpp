// New members of the active sketch: free geometry of its system.

#include "drafter/sketch.h"
#include "drafter/sketches.h"

extern "C" {

int SKET_add_new_curve(tag_t curve) { return SKET_add_new_curve_2(curve, 0, 1); }

int SKET_add_new_curve_2(tag_t curve, int, int) {
  if (!curve) return SKET_ERR_no_curve;
  const tag_t sketch = SKET_ask_active_sketch();
  if (!sketch) return SKET_ERR_no_active_sketch;
  return SKET_add_and_fully_fix_geom(sketch, curve, false);
}

}  // extern "C"
