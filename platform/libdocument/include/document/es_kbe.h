#pragma once
// Rule-language attributes of displayable entities, so that a feature can
// forward the display attributes of its rule-language instance to the entity
// it made: "Color" and "Layer" (integers), "Font" and "Width" (names),
// "Suppress?" (boolean: the entity is blanked) and "Reference_Sets" (a list;
// a part without assemblies has no reference sets, so it reads empty and a
// list is accepted).
//
// Font names: SOLID 1, DASHED 2, PHANTOM 3, CENTERLINE 4, DOTTED 5,
// LONG_DASHED 6, DOTTED_DASHED 7. Width names: NORMAL 0, THICK 1, THIN 2.

#include "foundry/om.h"
#include "foundry/types.h"

extern "C" {

// The entity's attributes: tokens and kinds as new arrays (SM_free); count 0
// and null arrays for a tag that is not a displayable entity.
void ES_ask_kbe_attributes(tag_t entity, int* count, unsigned int** tokens, int** kinds);

// Reads the attribute into the value, a rule value of the attribute's kind. Codes: 0;
// RM_ERR_not_entity; KLINK_ERR_no_rule for a token the entity does not have;
// KLINK_ERR_bad_value for a value of another kind.
int ES_ask_kbe_attribute_value(tag_t entity, unsigned int token, Vorn::OM::Object* value);
// Writes the attribute from the value. Codes as above, KLINK_ERR_bad_value
// also for an unknown font or width name; nothing is written then.
int ES_set_kbe_attribute_value(tag_t entity, unsigned int token, Vorn::OM::Object* value);

}  // extern "C"
