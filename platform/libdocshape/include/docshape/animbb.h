#pragma once
// Animated (motion) geometry of faces and edges. This host animates
// nothing: every entity answers status 0 unless a test gives it data.

#include "foundry/types.h"

extern "C" {

// status 1 with the kind and data (a SURF record of kind 43 for a face, a
// curve record for an edge) when the entity is animated; status 0, kind 0
// and null data otherwise. The data stays the animation's.
int ANIMBB_ask_geom_data(tag_t entity, int* status, int* kind, void** data);

}  // extern "C"

// Animated data of an entity as a motion would give it (the test keeps it).
void ANIMBB_TEST_set_geom_data(tag_t entity, int kind, void* data);
void ANIMBB_TEST_reset();
