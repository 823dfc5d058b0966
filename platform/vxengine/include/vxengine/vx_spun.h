#pragma once
// Surfaces of revolution: a curve spun about an axis (class
// VX_CLASS_spun_surf). Lengths in kernel units.

#include "vxengine/vx_types.h"

extern "C" {

typedef struct VX_SPUN_sf_s {
  int curve;           // the curve spun; 0 in an answer when the kernel holds none for it
  VX_AXIS1_sf_s axis;  // a point of the axis and its unit direction
} VX_SPUN_sf_s;

// A new surface spinning the curve about the axis; u is the angle (radians),
// v the curve's parameter. Codes: 0; VX_ERROR_bad_value for no record or a
// zero axis direction; the curve's codes when it is no curve.
int VX_SPUN_create(const VX_SPUN_sf_s* spun_sf, int* spun);
// The axis of a surface of revolution. Codes: 0; VX_ERROR_wrong_class for
// another surface.
int VX_SPUN_ask(int spun, VX_SPUN_sf_s* spun_sf);

// A new B-surface of the curve turned about the axis through point along
// direction by angle (radians, at most a full turn): u runs along the curve
// (its parameters), v is the turn from 0. Codes: 0; VX_ERROR_bad_value for a
// null argument, a zero direction or an angle not in (0, 2 pi]; the curve's
// codes when it is no curve; VX_ERROR_general_failure when no B-surface
// can be made.
int VX_BCURVE_spin(int curve, const VX_VECTOR_s* point, const VX_VECTOR_s* direction, double angle, int* bsurf);
}
