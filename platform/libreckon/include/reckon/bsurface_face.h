#pragma once
// B-surface data of a face and the shape factors of a bridge surface (its
// reversed directions and iso curves are in bsurface_iso.h).

#include "foundry/types.h"
#include "reckon/bcurve.h"
#include "reckon/bsurface_iso.h"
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

// Shape factors of a bridge surface whose v runs from its first edge (v
// low) to its second: the cross tangents at each edge are scaled by
// factors[0] and factors[1] (mode 1, both edges), and for the curvature
// bridge (type 2) the second cross derivatives by their squares, so that
// tangent (types 1, 3, 4) or curvature continuity is kept. 0 with *scaled
// new data, or 1 (*scaled null) for null data, fewer than four v poles
// (six of order six for type 2), a factor not positive, a type not 1 to 4
// or another mode.
int bs_scale_bridge(const BSURF_DATA* bs, int type, int mode, const double factors[2], BSURF_DATA** scaled);

#ifdef __cplusplus
}
#endif
