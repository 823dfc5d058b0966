#pragma once
// The styled blend made position, tangent or curvature continuous with the
// adjacent styled blends along the boundaries where it meets them.

#include "brenfold_export.h"
#include "surfaces/styled/blend/stybld_data.h"

enum { STYBLD_ERR_loft_problem = 1395163 };  // made, but a loft reported a problem

extern "C" {

// Refits the blend surface (surfaces[0]) by a loft of its iso-curves across
// the second parameter, reshapes its rows along the second-parameter
// boundaries that meet an adjacent blend (positions on the adjacent body,
// the corner columns along the adjacent walls, the rows inside matched to
// the body's sections to each end's adjacent_control), and lofts again with
// those end derivatives held. Returns 0 (also when neither end has an
// adjacent edge or there is no B-surface: nothing changes), 1395163 when a
// loft reported a problem but a surface was made, -2 on failure (1 when the
// first loft had reported a problem); on failure the surface is left as far
// as it was reshaped.
BRENFOLD_API int STYBLD_make_constrained_blend(STYBLD_data_s* data);

}  // extern "C"
