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
