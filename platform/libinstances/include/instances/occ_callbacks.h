#pragma once
// Occurrence events and the assembly structure queries the measurements
// use. The events are reasons of the callback registry (foundry/callback.h),
// raised by whoever changes an occurrence, with the call data below. A
// single part has no assembly structure: the queries answer none.

#include "foundry/callback.h"
#include "foundry/types.h"

// Reasons, by name; call data:
#define OCC_REASON_DELETE_PART_OCC "OCC: part occurrence deleted"          // tag_t* occurrence
#define OCC_REASON_UNSUPPRESS_PART_OCC "OCC: part occurrence unsuppressed"  // tag_t* occurrence
#define OCC_REASON_DISPLAY_STATUS "OCC: occurrence display status"         // OCC_dspy_status_CB_data_s*
#define OCC_REASON_CHANGE_REPRESENTATION "OCC: change representation"      // OCC_representation_CB_data_s*

extern "C" {

typedef struct OCC_dspy_status_CB_data_s {
  int occurrence;
  int status;
} OCC_dspy_status_CB_data_t;

typedef struct OCC_representation_CB_data_s {
  int count;
  tag_t* occurrences;
} OCC_representation_CB_data_t;

CALLBACK_registered_fn_t* OCC_add_delete_part_occ_cb(CALLBACK_function_t fn, void* client_data);
CALLBACK_registered_fn_t* OCC_add_unsuppress_part_occ_cb(CALLBACK_function_t fn, void* client_data);
CALLBACK_registered_fn_t* OCC_add_dspy_status_cb(CALLBACK_function_t fn, void* client_data);
int OCC_change_representation_reason(void);

// The part occurrence above an occurrence; 0 at the top.
tag_t OCC_ask_parent_part_occ(tag_t occurrence);
// A shadow occurrence stands for another one only while editing in place: none here.
logical OCC_is_shadow_occurrence(tag_t occurrence);
// OCC_ask_part_occurrence: instances/occ.h.
// The part occurrences of an occurrence part (caller frees): none here.
void OCC_ask_part_occs_of_occ_part(tag_t occurrence_part, int* count, tag_t** occurrences);
logical OCC_is_loaded_ref_set_diff_from_saved(tag_t part_occurrence);

}  // extern "C"
