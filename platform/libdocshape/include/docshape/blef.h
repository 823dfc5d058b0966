#pragma once
// Queries of the face blend features.

#include "featurebase/feature_record.h"

extern "C" {

// Whether the record is a face blend feature that can use section builders.
// There are no face blend features here: false for every record.
logical BLEF_can_use_section_builders(Vorn::FEATURE_RECORD* record);

}  // extern "C"
