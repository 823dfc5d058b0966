#pragma once
// Shared state and steps of the single-measure computations.

#include "docutil/px_distance.h"
#include "foundry/types.h"
#include "vxengine/vx_owners.h"

namespace Vorn {
namespace Measure {

// Set when a result came from faceted representations; the facet accuracy
// of the last facet distance.
extern bool g_approximate;
extern double g_accuracy;

// Part to kernel lengths of the work part.
double PartToKernel();
// The kernel side of an object, or of the point (part units) when there is
// no object; temporaries go into made. False when neither gives one.
bool SideOf(tag_t object, const double* point, PX_distance_object_t* side, ScratchEntities* made);
// The side as kernel topology (made when needed); 0 when it has none.
int TopologyOf(const PX_distance_object_t& side, ScratchEntities* made);

}  // namespace Measure
}  // namespace Vorn
