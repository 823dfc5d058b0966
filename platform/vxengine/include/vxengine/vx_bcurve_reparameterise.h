#pragma once
// A B-curve's parameter changed linearly onto a new interval.

#include "vxengine/vx_types.h"

extern "C" {

typedef struct VX_BCURVE_reparameterise_o_s {
  int o_t_version;
} VX_BCURVE_reparameterise_o_s;
#define VX_BCURVE_reparameterise_o_m { 1 }

// The curve runs over the interval afterwards, its shape unchanged (the
// knots mapped linearly; the tag stays). Codes: 0; VX_ERROR_wrong_class for
// a curve that is no B-curve; VX_ERROR_bad_value for an empty or reversed
// interval. Options may be null.
int VX_BCURVE_reparameterise(int bcurve, VX_INTERVAL_s interval, const VX_BCURVE_reparameterise_o_s* options);
}
