#pragma once
// Tag sets of the list-based kernel interface: unordered collections of
// tags, each tag at most once, kept apart from the object manager's sets.
// A set's handle comes from the same range as the list handles, so it is
// never an entity's tag and counts in KI_ask_list_count while it lives;
// KI_delent deletes it as it deletes a list.

#include "foundry/types.h"

extern "C" {

// Codes: 0, KI_ERROR_not_a_list for a handle of no live set,
// KI_ERROR_bad_position for a missing output.
int KI_SET_create_set(int* set);
// Adds the tag unless it is a member already.
int KI_SET_add_to_set(int set, int tag);
// Removes the tag when it is a member.
int KI_SET_delete_from_set(int set, int tag);
// false for a dead handle.
logical KI_SET_is_member_of_set(int set, int tag);
// The members in the order they were added: *tags a new SM_ array of *n
// (null for an empty set).
int KI_SET_flatten_set(int set, int* n, int** tags);
int KI_SET_delete_set(int set);

}  // extern "C"
