#pragma once
// The smallest radius of curvature of a curve, and the description of a
// circle. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

typedef struct VX_CIRCLE_sf_s {
  VX_AXIS2_sf_s basis_set;  // centre, axis, reference direction
  double radius;
} VX_CIRCLE_sf_s;

// The smallest radius of curvature over the interval and the parameter where
// it is; a straight curve answers a radius of 1e20 (at the interval's start).
int VX_CURVE_find_min_radius(int curve, VX_INTERVAL_s interval, double* radius, double* param);
// The circle of a circle (or an edge's circle). VX_ERROR_wrong_class for any
// other curve.
int VX_CIRCLE_ask(int curve, VX_CIRCLE_sf_s* circle);

}  // extern "C"
