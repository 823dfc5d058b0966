#pragma once
// Shared state and steps of the single-measure computations.

#include "docutil/px_distance.h"
#include "featurebase/feature_record.h"
#include "foundry/types.h"
#include "measure/measure_data.h"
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

// Measure manager records and inputs.
// A new persistent record of the part with the unit.
DLOG__ja_data_t* NewRecord(tag_t part, tag_t units);
// The two objects of a distance or angle, as object points.
void Pair(DLOG__ja_data_t* d, tag_t a, tag_t b);
// The record's code of an endpoint qualifier of the automation class.
int Endpoint(int qualifier);
// The objects of a list that pass the kind test, in a persistent array.
void KeepList(DLOG__ja_data_t* d, int count, const tag_t* objects, bool (*is)(tag_t));
// The feature record of a tag; null for 0 and other objects.
FEATURE_RECORD* RecordOf(tag_t tag);
// The measure expression's smart object of the name, when it is of the kind.
tag_t ByName(tag_t part, const char* name, logical (*is)(tag_t));

}  // namespace Measure
}  // namespace Vorn
