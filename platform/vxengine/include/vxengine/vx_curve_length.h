#pragma once
// Kernel functions of curve lengths and extensions: a curve extended to a
// point, the parameter at an arc length, and the closest approach of two
// curves over their intervals. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

// A new B-curve: the curve over the interval, extended at one end (1 its
// start, 2 its end) so that it reaches the point, the extension joining with
// the continuity asked for (1 tangent, 2 curvature, 3 its rate; the curve is
// raised in degree when it must be). The original curve stays; the
// extension of the start runs into the old start, so the new curve keeps
// the old one's sense. VX_ERROR_bad_value for another end or continuity, a
// point at the end itself; VX_ERROR_general_failure when no extension is
// found.
int VX_CURVE_extend_to_point(int curve, VX_INTERVAL_s interval, int end, const VX_VECTOR_s* point, int continuity,
                             int* extended);

// The parameter at the signed arc length from the parameter `from` (a
// negative length runs towards the start), to the tolerance (kernel
// lengths; at least the precision). VX_ERROR_param_out_of_range when the
// curve ends first (a periodic curve goes round), VX_ERROR_length_failed
// when the search fails.
int VX_CURVE_find_param_at_length(int curve, double from, double length, double tolerance, double* param);

// The least distance between the first curve over its interval and the
// second over its interval, their end points included: the distance, the
// two closest points and their parameters.
int VX_CURVE_range_curve(int curve_1, VX_INTERVAL_s interval_1, int curve_2, VX_INTERVAL_s interval_2,
                         double* distance, VX_VECTOR_s points[2], double params[2]);

}  // extern "C"
