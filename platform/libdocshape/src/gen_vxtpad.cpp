// Copies and end-to-end combination of curve entities.

#include "docshape/gen_vxtpad.h"

#include "reckon/entity.h"

extern "C" {

tag_t GEN_VXTPAD_curve_copy_asleep(tag_t curve) {
  // A one-piece join is a new curve entity of the same geometry.
  const int one = 1, option = 0;
  const double gap = 0.0;
  tag_t copy = 0;
  int status = 1;
  bc_jnt_cvs(&one, &curve, &option, &gap, &copy, &status);
  return status == 0 ? copy : 0;
}

int GEN_VXTPAD_combine_curves(int count, const tag_t* curves, int option, double distance, tag_t* result) {
  (void)option;
  if (!result) return 1;
  *result = 0;
  if (count < 1 || !curves) return 1;
  tag_t joined = 0;
  int status = 1;
  const int zero = 0;
  bc_jnt_cvs(&count, curves, &zero, &distance, &joined, &status);
  if (status != 0 || joined == 0) return 1;
  *result = joined;
  return 0;
}

}  // extern "C"
