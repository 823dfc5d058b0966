#pragma once
// Small queries of entities, edges and curves. Same conventions as vx.h.

#include "vxengine/vx_types.h"

extern "C" {

// Whether the entity is geometry (a curve, surface or point) rather than
// topology or anything else; false for a tag that is no entity.
int VX_ENTITY_is_geom(int entity, logical* is_geom);

// The points and unit tangents at the start and end of the edge, the
// tangents along the edge's own sense. VX_ERROR_no_geometry for an edge
// without a curve.
int VX_EDGE_find_end_tangents(int edge, VX_VECTOR_s points[2], VX_VECTOR_s tangents[2]);

// The parameter of a point on the curve. VX_ERROR_not_found when the point
// lies farther than 1e-6 from the curve.
int VX_CURVE_parameterise_vector(int curve, const VX_VECTOR_s* point, double* t);

}  // extern "C"
