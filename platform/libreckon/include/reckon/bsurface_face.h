#pragma once
// B-surface data of a face, reversed directions, iso curves and the shape
// factors of a bridge surface.

#include "foundry/types.h"
#include "reckon/bcurve.h"
#include "reckon/surface.h"

#ifdef __cplusplus
extern "C" {
#endif

// B-surface data (part units, ev4350) of a face entity or kernel face over
// the face's parameter box, its parameters those of the face's surface
// record. Every mode (1, 2, 20) converts exactly: a B-surface is cut to the
// box, an analytic surface is converted in closed form. Null with *error 1
// for a tag without a surface or a box the conversion refuses.
BSURF_DATA* bs_from_rec_face(tag_t face, int mode, double tolerance, int* error);

// New data with one direction reversed over the same range: 1 reverses u,
// 2 reverses v (S'(u, v) = S(u, v0 + v1 - v)); 3 swaps u and v. Null for
// null data or another direction.
BSURF_DATA* bs_rev_dir(const BSURF_DATA* bs, int direction);

// Iso curve (new data, ev0952) at the normalised parameter t of the
// surface's range: direction 1 the curve of constant u (running along v), 2
// of constant v. Null for null data, another direction or t outside [0, 1].
BCURVE_DATA* em0918(const BSURF_DATA* bs, int direction, double t);

// Shape factors of a bridge surface whose v runs from its first edge (v
// low) to its second: the cross tangents at each edge are scaled by
// factors[0] and factors[1], the second cross derivatives by their squares
// (tangent and curvature continuity kept). The type (1 to 4) and the mode
// are the bridge's and do not change the scaling. 0 with *scaled new data,
// or 1 (*scaled null) for null data, fewer than four v poles or a factor
// not positive.
int bs_scale_bridge(const BSURF_DATA* bs, int type, int mode, const double factors[2], BSURF_DATA** scaled);

#ifdef __cplusplus
}
#endif
