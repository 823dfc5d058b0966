#pragma once
// Callbacks that keep component distance measurements up to date.

#include "brenfold_export.h"

// Callback reasons the measurement callbacks are registered on, by name in the
// callback registry (CALLBACK_add_reason gives the same number for a name).
// The services that raise the events call the reason with this call data:
#define MEASURE_REASON_OCC_DELETED "OCC: part occurrence deleted"          // tag_t* occurrence
#define MEASURE_REASON_OCC_UNSUPPRESSED "OCC: part occurrence unsuppressed"  // tag_t* occurrence
#define MEASURE_REASON_ENTITY_MODIFIED "RM: entity modified"               // {tag_t entity; int kind}*
#define MEASURE_REASON_PART_OPENED "PART: part opened"                     // {int reason; int part}*
#define MEASURE_REASON_DISPLAY_STATUS "OCC: occurrence display status"     // {int occurrence; int status}*
#define MEASURE_REASON_CHANGE_REPRESENTATION "OCC: change representation"  // {int count; tag_t* occurrences}*

extern "C" {
// Registers the callbacks on occurrence deletion and unsuppression, entity
// modification, part opening, occurrence display status and representation
// change, each with null client data; every call registers them again and
// nothing is ever unregistered.
BRENFOLD_API void MEASURE_register_component_callbacks(void);
}
