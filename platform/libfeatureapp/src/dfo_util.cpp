// Point and normal of planar and linear objects.

#include "featureapp/dfo_util.h"

#include "shapes/measure_so.h"

extern "C" {

int DFO_util_ask_point_and_normal(tag_t object, double point[3], double normal[3]) {
  logical planar = false;
  return MEASURE_ask_point_and_direction(object, point, normal, &planar) ? 0 : 1;
}

logical DFO_util_is_planar_object(tag_t object) {
  double p[3], n[3];
  logical planar = false;
  return MEASURE_ask_point_and_direction(object, p, n, &planar) && planar;
}

}  // extern "C"
