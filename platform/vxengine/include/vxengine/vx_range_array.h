#pragma once
// Range of one topology against an array of geometry: the nearest (or, with
// range_type VX_range_type_maximum_c, the largest of the nearest) distance
// over the geometries. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

// end[0] lies on the topology (entity the face, edge or vertex holding it,
// parameters on a face), end[1] is the geometry's point of that range
// (entity the geometry). result: VX_range_result_found_c, or
// _not_in_bound_c past an upper bound. Points are ranged exactly; curves and
// surfaces as the edge or face they bound.
int VX_TOPOL_range_geom_array(int topol, int n_geoms, const int* geoms, const VX_range_o_s* options, int* result,
                              VX_range_r_s* range);

}  // extern "C"
