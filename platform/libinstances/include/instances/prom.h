#pragma once
// Promotions: an assembly's own copy of a component's body or face, made in
// place of the base object. A single part makes none, so every tag answers
// "not a promotion"; promotions exist only as the table entries tests
// register.

#include "foundry/types.h"

extern "C" {

// True for a registered promotion; false for 0 and every other tag.
logical PROM_is_object_a_promotion(tag_t object);
// The base object of a promotion (0 for a tag that is none).
tag_t PROM_find_base_of_prom(tag_t promotion);
// The promotion of the base in the context (0: any context); 0 when none.
tag_t PROM_find_prom_of_base(tag_t base, tag_t context);

}  // extern "C"

// Test hooks of the promotion table: register answers false for 0 tags or a
// promotion registered already.
bool PROM_TEST_register_promotion(tag_t promotion, tag_t base, tag_t context);
void PROM_TEST_clear_promotions();

extern "C" {
// Makes the promotion of a body (an occurrence stands for its prototype) in
// the part: a copy of its kernel body with a body entity of the part, both
// journaled, so that an undo mark set before takes it away again (the
// promotion then is none). *error 0 with *result the promotion, else the
// kernel's or the entity services' code and *result 0.
void PROM_create_promotion(tag_t object, tag_t part, tag_t* result, int* error);
}  // extern "C"
