#pragma once
// Helpers the face pair and midsurface units share.

#include <vector>

#include "featurebase/feature_record.h"
#include "vorn/FACEPAIR_DEF_parms.h"
#include "vorn/FACEPAIR_SEL_parms.h"
#include "vorn/FACEPAIR_parms.h"
#include "vorn/MIDSRF_feature_parms.h"

namespace Vorn::Midsurface {

// The record's parameters as the class, null for another class or none.
FACEPAIR_parms* PairParmsOf(FEATURE_RECORD* record);
FACEPAIR_DEF_parms* DefParmsOf(FEATURE_RECORD* record);
FACEPAIR_SEL_parms* SelParmsOf(FEATURE_RECORD* record);
MIDSRF_feature_parms* MidsrfParmsOf(FEATURE_RECORD* record);

// The face references of a side (attribute side1 or side2), in order.
std::vector<OM::Object*> SideRefs(FACEPAIR_parms* parms, OM::AttributeId side);
// Appends a reference to a side (or any variable pointer array).
void AppendRef(OM::Object* owner, OM::AttributeId attribute, OM::Object* value);

// Writes the pair's wall thickness (kernel lengths), logged for undo.
void SetAverageThickness(FEATURE_RECORD* record, double thickness);

// The display module's highlight of a reference or a body, looked up at
// each call; false when the module offers none.
bool HighlightReference(OM::Object* reference, int colour);
bool HighlightBody(tag_t body, int colour);

}  // namespace Vorn::Midsurface
