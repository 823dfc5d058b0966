#pragma once
// Entity modifications and part openings as reasons of the callback
// registry, raised by whoever modifies an entity or opens a part, with the
// call data below.

#include "foundry/callback.h"
#include "foundry/types.h"

#define RM_REASON_ENTITY_MODIFIED "RM: entity modified"  // RM_entity_modified_CB_data_s*
#define PART_REASON_OPENED "PART: part opened"           // PART_cb_data_s*

extern "C" {

// Call data of the entity-modified reason (listeners register with
// RM_register_entity_modified_fn, document/rm.h).
typedef struct RM_entity_modified_CB_data_s {
  tag_t entity;
  int kind;  // RM_entity_modification_t
} RM_entity_modified_CB_data_t;

typedef struct PART_cb_data_s {
  int reason;  // 2: opened with other reference sets
  int part;
} PART_cb_data_t;

CALLBACK_registered_fn_t* PART_add_open_part_cb(CALLBACK_function_t fn, void* client_data);
// The occurrence part of a part (the part as placed in an assembly): none
// in a single part.
tag_t PART_ask_occ_part_of_part(tag_t part);

}  // extern "C"
