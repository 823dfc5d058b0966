#pragma once
// Classification of a curve by the plane it spans.

#include "reckon/curve.h"

extern "C" {

enum EVC_plane_class_e {
  EVC_PLANE_none = 0,     // no curve, or a point
  EVC_PLANE_linear = 1,   // a straight curve: every plane through it holds it
  EVC_PLANE_planar = 2,   // in one plane: origin (its centroid) and unit normal written
  EVC_PLANE_spatial = 3,  // in no plane
};

// The curve's class; a curve counts as planar when every sample (64 spans)
// lies within tolerance of the plane of its samples. A line is linear, an
// arc planar in its own plane.
int EVC_classify_curve_plane(const OZ_CURVE_struct_s* curve, double tolerance, double origin[3], double normal[3]);

}  // extern "C"
