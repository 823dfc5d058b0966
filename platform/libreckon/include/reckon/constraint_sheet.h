#pragma once
// Surface data of a constraint sheet at a curve point: the point projected
// onto the sheet's nearest face with its derivatives and unit normal, and
// the sheet's normal curvature along a direction.

#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

// The curve point (part units; its derivatives are not read) projected onto
// the nearest face of the kernel sheet body: point, first and second
// derivatives and the unit normal (face sense applied) in part units with
// the face's parameters; order (1 or 2) is the continuity the caller needs.
// Returns 0, or 1 (out cleared) for a null argument, a tag that is no body,
// no face near the point or a singular normal.
int em4335m(const EVM_curv_eval_data_s* input, int constraint, int order, EVM_surf_eval_data_s* out);

// Normal curvature of the surface data along direction (projected into the
// tangent plane): II(t, t) / I(t, t), positive where the surface bends
// toward its normal. Returns 0, or 1 (*curvature 0) for a null argument or a
// direction that vanishes in the tangent plane.
int em4335cm(const EVM_surf_eval_data_s* data, const double direction[3], double* curvature);

#ifdef __cplusplus
}
#endif
