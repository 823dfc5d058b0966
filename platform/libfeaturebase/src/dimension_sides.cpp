// Positioning dimensions: the sides of a dimension's parameters.

#include "featurebase/dimension_sides.h"

#include "internal.h"

namespace {

using Vorn::OM::AttributeId;
using Vorn::fb::AttributeOf;

int TargetSide(OM_object_t* parms) {
  AttributeId id = AttributeOf(parms, "is_tool_ref");
  if (!id.IsValid() || OM_vask_array_length(parms, id) < 1) return 0;
  return OM_ask_int_elem(parms, id, 0) ? 1 : 0;
}

void Side(OM_object_t* parms, bool target, OM_object_t** reference, tag_t* wireframe) {
  if (reference) *reference = nullptr;
  if (wireframe) *wireframe = 0;
  if (parms == nullptr || !OM_valid_pointer(parms)) return;
  int side = target ? TargetSide(parms) : 1 - TargetSide(parms);
  AttributeId refs = AttributeOf(parms, "edge_ref"), wires = AttributeOf(parms, "rpo_wireframe");
  if (reference && refs.IsValid() && OM_vask_array_length(parms, refs) > side)
    *reference = OM_ask_pointer_elem(parms, refs, side);
  if (wireframe && wires.IsValid() && OM_vask_array_length(parms, wires) > side)
    *wireframe = OM_ask_tag_elem(parms, wires, side);
}

}  // namespace

extern "C" {

void RPO_find_target_edge_ref_wf(OM_object_t* dim_parms, OM_object_t** reference, tag_t* wireframe) {
  Side(dim_parms, true, reference, wireframe);
}

void RPO_find_tool_edge_ref_wf(OM_object_t* dim_parms, OM_object_t** reference, tag_t* wireframe) {
  Side(dim_parms, false, reference, wireframe);
}

}  // extern "C"
