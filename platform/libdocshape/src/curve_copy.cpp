// Curve copies and joins.

#include "docshape/curve_copy.h"

#include "document/part.h"
#include "document/rm.h"
#include "reckon/entity.h"
#include "shapes/bcurve_general.h"

extern "C" {

tag_t GEN_VXTPAD_curve_copy(tag_t curve) {
  OZ_CURVE_struct_s* c = evcrvu(curve);
  if (!c) return 0;
  const tag_t owner = PART_ask_part_of_object(curve);
  const tag_t copy = CURVE__create_from_record(owner, c);
  evcrvf(c);
  return copy;
}

tag_t GEN_VXTPAD_curve_copy_asleep(tag_t curve) {
  const tag_t copy = GEN_VXTPAD_curve_copy(curve);
  if (copy) RM_set_sleep_state(copy, true);
  return copy;
}

int GEN_VXTPAD_combine_curves(int count, const tag_t* curves, int, double distance, tag_t* out) {
  *out = 0;
  tag_t joined = 0;
  int status = 1;
  const int option = 0;
  bc_jnt_cvs(&count, curves, &option, &distance, &joined, &status);
  if (status != 0 || !joined) return 2;
  OZ_CURVE_struct_s* c = evcrvu(joined);
  const tag_t owner = count > 0 ? PART_ask_part_of_object(curves[0]) : 0;
  *out = c ? CURVE__create_from_record(owner, c) : 0;
  if (c) evcrvf(c);
  EVM_free_wb_curve(&joined);
  return *out ? 0 : 2;
}

}  // extern "C"
