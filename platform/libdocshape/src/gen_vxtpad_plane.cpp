// A datum plane's point and normal for the curve layout services.

#include "docshape/gen_vxtpad.h"
#include "shapes/dplane.h"

extern "C" {

int GEN_VXTPAD_get_pt_and_dir(tag_t plane, double point[3], double direction[3]) {
  double p[3], d[3];
  if (!plane || DPLANE_ask_point(plane, p) != 0 || DPLANE_ask_direction(plane, d) != 0) return 1;
  for (int i = 0; i < 3; ++i) {
    point[i] = p[i];
    direction[i] = d[i];
  }
  return 0;
}

}  // extern "C"
