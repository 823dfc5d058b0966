#pragma once
// Shared steps of the measurement feature classes.

#include "featurebase/feature_record.h"
#include "foundry/check.h"

namespace Vorn {
class MEASURE_FEATURE_PARMS;
namespace Measure {

// The record's measurement parameters; null for another record or none.
MEASURE_FEATURE_PARMS* ParmsOf(FEATURE_RECORD* record);
// The unit type of each of the feature's expressions, in expression order,
// in an SM_ array the caller frees (null for none).
tag_t* ExpressionUnits(FEATURE_RECORD* record);
// Includes and applies a new measurement record (a failure raises 680027)
// and runs the update.
void IncludeApplyAndUpdate(FEATURE_RECORD* record);
// Registers the class's parent selection (classes without one use their base's).
void RegisterParentSelect(int classId);
// Registers the class's highlight (the same rule).
void RegisterHighlight(int classId);
// Check callback: a measurement without expressions is reported (5).
int CheckHasExpression(FEATURE_RECORD* record, OM::OM_check_control_s* control);

}  // namespace Measure
}  // namespace Vorn
