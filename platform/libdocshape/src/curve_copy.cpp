// Curve copies.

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

}  // extern "C"
