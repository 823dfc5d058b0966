#pragma once
// Positioning dimensions: the two sides of a dimension's parameters (the
// "edge_ref" references, the "rpo_wireframe" tags and the target flag
// "is_tool_ref"[0]: false puts the target on side 0, true on side 1).

#include "foundry/om.h"

extern "C" {

// Reference (null when the side has none) and wireframe tag (0 when none) of
// the target or the tool side. Missing attributes or elements answer null and 0.
void RPO_find_target_edge_ref_wf(OM_object_t* dim_parms, OM_object_t** reference, tag_t* wireframe);
void RPO_find_tool_edge_ref_wf(OM_object_t* dim_parms, OM_object_t** reference, tag_t* wireframe);

}  // extern "C"
