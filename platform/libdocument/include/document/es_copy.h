#pragma once
// Copies of entities onto a layer, in a bracket: the copies made inside a
// bracket that ends upon an error are deleted again, so a failed copy of
// several entities leaves none of them.
//
// A copy is a plain entity of the same class, type and data in the part of
// its original, with the original's display attributes; it has no smart
// definition. The kernel entity of a solid entity is copied with it.

#include "foundry/types.h"

extern "C" {

void ES_begin_copy_to_layer(void);
// layer -1: the original's layer. Codes: 0 with *copy set; RM_ERR_not_entity
// (*copy 0, nothing made). Outside a bracket the copy stays as well.
int ES_copy_entity_onto_layer(tag_t entity, int layer, tag_t* copy);
void ES_end_copy_to_layer_normal(void);
// Deletes the copies of the innermost bracket.
void ES_end_copy_to_layer_upon_error(void);

}  // extern "C"
