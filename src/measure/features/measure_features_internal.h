#pragma once
// Shared steps of the measurement feature classes.

#include "featurebase/feature_record.h"
#include "foundry/check.h"

namespace Vorn {
class MEASURE_FEATURE_PARMS;
namespace Measure {

// The record's measurement parameters; null for another record or none.
MEASURE_FEATURE_PARMS* ParmsOf(FEATURE_RECORD* record);
// Check callback: a measurement without expressions is reported (5).
int CheckHasExpression(FEATURE_RECORD* record, OM::OM_check_control_s* control);

}  // namespace Measure
}  // namespace Vorn
