#pragma once
// User attributes of entities, view dependence, the running application,
// layer states and display data writes.
//
// A user attribute is a record of its own in the entity's part: a type, a
// title and an integer value. It goes with undo and is written with the part.

#include "foundry/types.h"

extern "C" {

enum { ES_ERR_bad_attribute = 1400011 };  // null or empty title (nothing added)

// Adds (or, for the same type and title, rewrites) an integer attribute.
// Codes: 0; RM_ERR_not_entity; ES_ERR_bad_attribute.
int ES_add_attribute(tag_t entity, int type, const char* title, int value);
// true when the entity carries an attribute of the type and title.
logical ES_has_attribute(tag_t entity, int type, const char* title);
// Number of user attributes of the entity.
int ES_count_attributes(tag_t entity);
// Deletes every user attribute of the entity; returns how many.
int ES_delete_attributes(tag_t entity);

// Every entity of the type in the part, in the order ES_cycle_entities_by_type
// gives them, in one pass: a caller-freed (SM_free) array. Returns 0, or
// PART_ERR_no_part (count 0, null array).
int ES_ask_entities_of_type(tag_t part, int type, int* count, tag_t** entities);

// Whether the entity is marked view-dependent (document/es.h).
logical ES_is_view_dependent(tag_t entity);

// The application the host runs, by number (40 the modelling application):
// 0, none, until the host says which (APP_set_current_application).
logical APP_is_current_application(int application);
int APP_ask_current_application(void);
void APP_set_current_application(int application);

// Layer states (0 invisible, 1 selectable, 4 invisible category): no layer
// settings exist, so every layer is selectable. Returns 0.
int base_Layer_AskStates(int count, const int* layers, int* states);

// Writes display data items (1 colour, 2 font, 3 width, 4 layer; others are
// ignored). Codes: 0; RM_ERR_not_entity.
int rmwdsp(tag_t entity, int count, const int* items, const int* values);

}  // extern "C"
