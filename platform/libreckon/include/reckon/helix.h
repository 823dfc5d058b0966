#pragma once
// Helices: the curve base + r(s) (cos t X + h sin t Y) + n p s Z for s in
// [0, 1], t = 2 pi n s, about the axis Z of a frame at a base point, with n
// turns of pitch p (part units), h = 1 (right hand, direction 0) or -1 (left
// hand, direction 1). The radius r(s) is radii[0] + (radii[1] - radii[0]) s,
// or radii[0] + radii[1] law(s) with a run-time law of the host (evaluated
// through the law services of reckon/law_fit.h); radii[2] is accepted as
// callers pass it. Sampled on the closed form and fitted within the
// distance tolerance; the curve's parameter is s.

#include "foundry/types.h"

extern "C" {

enum BC_helix_error_e {
  BC_HELIX_ERR_radius = 4,  // a radius at or below 0
  BC_HELIX_ERR_turns = 5,   // turns at or below 0
  BC_HELIX_ERR_pitch = 6,   // a negative pitch
  BC_HELIX_ERR_frame = 7,   // a frame that is not orthonormal and right-handed
  BC_HELIX_ERR_fit = 8,     // the fit missed the tolerance, or a law could not be evaluated
  BC_HELIX_ERR_curve = 9,   // the curve given is no kernel curve, or the kernel refused the geometry
};

// frame: the axes X, Y, Z as rows. tolerances: distance (part units), angle
// (accepted). *curve 0: a new free kernel B-curve comes back in it; a kernel
// curve: its geometry is replaced and it keeps its tag. *error 0 or a code
// above; on a code *curve is as it was.
void bc_helix(const double base[3], const double frame[9], const double* turns, const double* pitch, void* law,
              const double radii[3], const double tolerances[2], const int* direction, tag_t* curve, int* error);

}  // extern "C"
