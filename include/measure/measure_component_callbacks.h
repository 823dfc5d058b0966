#pragma once
// Callbacks that keep component distance measurements up to date: when a
// component is deleted, unsuppressed, opened with another reference set,
// shown in another display status or representation, or a body in it
// changes, the distance measures depending on it are logged for update.

#include "brenfold_export.h"
#include "document/change_callbacks.h"
#include "foundry/containers.h"
#include "foundry/types.h"
#include "instances/occ_callbacks.h"

// The reasons the callbacks are registered on (the host services' reasons).
#define MEASURE_REASON_OCC_DELETED OCC_REASON_DELETE_PART_OCC
#define MEASURE_REASON_OCC_UNSUPPRESSED OCC_REASON_UNSUPPRESS_PART_OCC
#define MEASURE_REASON_ENTITY_MODIFIED RM_REASON_ENTITY_MODIFIED
#define MEASURE_REASON_PART_OPENED PART_REASON_OPENED
#define MEASURE_REASON_DISPLAY_STATUS OCC_REASON_DISPLAY_STATUS
#define MEASURE_REASON_CHANGE_REPRESENTATION OCC_REASON_CHANGE_REPRESENTATION

extern "C" {
// Registers the six callbacks with null client data; every call registers
// them again and nothing is ever unregistered.
BRENFOLD_API void MEASURE_register_component_callbacks(void);
// The distance measures depending on the occurrence (with its ancestors
// when asked) into the set.
BRENFOLD_API void MEASURE__collect_component_measures(tag_t occurrence, bool ancestors, Vorn::OM::Set* measures);
BRENFOLD_API void MEASURE__update_component_measures(tag_t occurrence);
BRENFOLD_API void MEASURE__update_entity_component_measures(tag_t entity, bool use_part_occurrences);
}
