#pragma once
// Extension of a B-surface beyond its parameter box.

#include "vxengine/vx_types.h"

extern "C" {

// Options: o_t_version 3; shape 22034 (natural: continued curvature
// continuously from its boundary) or 22036 (the polynomial of each end span
// continued, so that a plane stays the plane and a quadric its quadric; a
// polynomial surface only, VX_ERROR_bad_value for a rational one; far
// beyond the span a high degree strays), continuity 22750 (curvature continuous across the old
// boundary), update 24810 (the current behaviour); every other value is
// refused. For each parameter direction (0 u, 1 v) with bound[i] 18001 the
// surface grows at both ends by extension[i] (kernel lengths, measured along
// the surface); 18000 leaves the direction as it is. A periodic direction is
// never extended.
typedef struct VX_SURF_extend_o_s {
  int o_t_version;
  int shape;
  int continuity;
  int update;
  int bound[2];
  double extension[2];
} VX_SURF_extend_o_s;

enum {
  VX_SURF_extend_shape_natural_c = 22034,
  VX_SURF_extend_shape_spans_c = 22036,
  VX_SURF_extend_cont_c2_c = 22750,
  VX_SURF_extend_update_default_c = 24810,
};

// Extends a free surface in place (its tag is kept, its box grows). The surface must be a B-surface
// (class 4006, periodic or not: the class, not the periodic token 18020,
// decides). VX_ERROR_bad_value for other options or a negative extension,
// VX_ERROR_wrong_class for another class, VX_ERROR_attached_geom for the
// surface of a face.
int VX_SURF_extend(int surf, const VX_SURF_extend_o_s* options);
}
