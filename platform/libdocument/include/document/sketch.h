#pragma once
// Sketches and their 2D constraint systems as the part document answers for
// them. No sketch is made in this host: every query answers "no sketch" and
// "no constraint system", and the calls that would change one are recorded.

#include <string>
#include <vector>

#include "foundry/types.h"

namespace Vorn {
class FEATURE_RECORD;
}

extern "C" {

logical SKET_is_a_sketch_frec(Vorn::FEATURE_RECORD* record);  // false
tag_t SKET_ask_parent_sketch(tag_t entity);                   // 0
// The sketch's placement (4x4 row-major); 1 (nothing written): no sketch.
int SKET_ask_sketch_matrix(tag_t sketch, double matrix[16]);
// Smart objects of the sketch that use the entity: count 0, no list.
int SKET_ask_all_sos_of_eid(tag_t sketch, tag_t entity, tag_t** objects);
// Associative constraint systems of the geometry: none (count 0, null array).
int CS2_ask_assoc_cs(tag_t geometry, int* count, tag_t** systems);
int CS2_delink_geom_from_cs(tag_t system, tag_t* geometry, int count, logical flag);
}

// Members of sketches (entities of type 134): no sketch is made here, so a
// curve is in no sketch and a sketch has no members.
extern "C" {
tag_t ES_find_sketch_of_member(tag_t curve);          // 0
int ES_count_sketch_members(tag_t sketch);            // 0
tag_t ES_read_sketch_member(tag_t sketch, int index);  // 0: members count from 1
}

// The recorded calls that would change a sketch or constraint system.
const std::vector<std::string>& SKET_TEST_ask_calls();
void SKET_TEST_reset();
