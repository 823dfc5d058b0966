#pragma once
// A curve on a face's surface and the face: the stretches of the curve that
// lie in the face.

#include "vxengine/vx_types.h"

extern "C" {

// The stretches of the interval of the curve that lie in the face or on its
// boundary, in order along the curve (*stretches: an array the caller frees
// with VX_MEMORY_free; *n 0 and null when none). The curve's image in the
// face's parameter space is cut where it crosses the face's boundary curves
// and the middle of each piece is tested against the face. Codes: 0;
// VX_ERROR_bad_value for an empty interval; VX_ERROR_not_on_surf when the
// curve has no image in the face's parameter space with its own
// parameterisation (it does not lie on the face's surface): the caller may
// test points of the curve instead.
int VX_FACE_find_curve_stretches(int face, int curve, VX_INTERVAL_s interval, int* n, VX_INTERVAL_s** stretches);

}  // extern "C"
