#pragma once
// Assembly occurrences: the placement of an occurrence maps its prototype's
// geometry into the assembly. A single part has no occurrences, so every tag
// answers "not an occurrence" and the transforms below are the identity;
// occurrences exist only as the table entries tests register (a placement,
// and for an entity occurrence its prototype and part occurrence).
//
// Placements are 4x4 in part units with the translation in the fourth column
// (Vorn::Math::Placement). Input and output arrays may be the same storage.

#include "foundry/types.h"

extern "C" {

// True for a registered occurrence; false for 0 and every other tag.
logical OCC_is_occurrence(tag_t tag);

// Prototype space into the occurrence's assembly space: a point with the
// translation, a vector without, a direction without and made unit again.
// A tag that is not an occurrence copies the input.
void OCC_transform_point(const double in[3], tag_t occurrence, double out[3]);
void OCC_transform_vector(const double in[3], tag_t occurrence, double out[3]);
void OCC_transform_direction(const double in[3], tag_t occurrence, double out[3]);
// The exact inverses of OCC_transform_point and OCC_transform_vector.
void OCC_untransform_point(const double in[3], tag_t occurrence, double out[3]);
void OCC_untransform_vector(const double in[3], tag_t occurrence, double out[3]);

// A box (low corner, high corner) of the prototype carried into the
// occurrence: the axis-aligned box of its eight transformed corners.
void OCC_transform_body_box(double box[6], tag_t occurrence);

// The occurrence's placement; the identity for a tag that is not one.
void OCC_ask_transform_of_occurrence(tag_t occurrence, double matrix[16]);

// The prototype of an occurrence (0 when it is not loaded); a tag that is no
// occurrence is its own prototype.
tag_t OCC_ask_prototype_of_occ(tag_t tag);
// The part occurrence an entity occurrence lives in; a part occurrence
// answers itself, any other tag 0.
tag_t OCC_ask_part_occurrence(tag_t occurrence);
// The occurrence of object in a part occurrence; 0 when it shows none.
tag_t OCC_find_occurrence(tag_t part_occurrence, tag_t object);
// Every occurrence of a prototype entity (an SM_ array the caller frees;
// count 0 and null for none).
void OCC_ask_occurrences_of_entity(tag_t entity, int* count, tag_t** occurrences);
// Values read from a prototype designed in context: nothing is, so nothing changes.
void OCC_adjust_design_in_context_point(tag_t tag, double point[3], logical to_prototype);
void OCC_adjust_design_in_context_vector(tag_t tag, double vector[3], logical to_prototype);

}  // extern "C"

// Test hooks of the occurrence table. A placement must be invertible;
// register answers false (nothing registered) otherwise or for tag 0.
bool OCC_TEST_register_occurrence(tag_t occurrence, const double placement[16]);
// An entity occurrence of the prototype in the part occurrence, placed as
// given.
bool OCC_TEST_register_entity_occurrence(tag_t occurrence, tag_t part_occurrence, tag_t prototype,
                                         const double placement[16]);
void OCC_TEST_clear_occurrences();
