#pragma once
// Deviations between a boundary curve of a surface and a face it should
// meet: position, tangent plane and curvature across the curve.

#include "foundry/types.h"

struct OZ_CURVE_struct_s;
struct SURF;

extern "C" {

// The largest deviations over samples + 1 evenly spaced points of the curve
// piece [range[0], range[1]] (the curve lies on surface) from the kernel
// face: deviations[0] the distance to the face (part units), [1] the angle
// between the two normals (degrees, either orientation), and with order 2
// [2] the relative deviation of the normal curvatures across the curve (the
// face's and the surface's in the direction normal to the curve's tangent,
// the normals turned alike; FFU_compute_relative_G2G3_deviation with 1e-6);
// with order 1 [2] is 0. Points that project on neither the face nor the
// surface are skipped. Returns 0; 1 for bad input (null arguments, order not
// 1 or 2, samples below 1, a tag that is no face); 2 when no point could be
// compared (deviations all 0).
int SCAO_find_max_deviations_2edges_or_edge_face(const OZ_CURVE_struct_s* curve, const double range[2],
                                                 const SURF* surface, tag_t face, int order, int samples,
                                                 double deviations[3]);
}
