#pragma once
// Arc and matrix entities, and curve entities of subclasses made by the
// geometry library.
//
// Arc values: start angle, end angle (radians, end above start), centre x,
// y, z in the arc's frame (components along its axes), radius. Matrix
// values are those of the entity convention: the columns are the axes X, Y,
// Z (Z the arc normal), so the matrix times frame coordinates gives model
// coordinates; the frame with rows X, Y, Z is its transpose. An arc entity
// keeps its six values and a copy of its matrix (15 numbers).

#include "foundry/types.h"

extern "C" {

enum { RM_type_matrix = 55 };

// Matrix entity (nine values in the entity convention). Codes: 0; RM_ERR_bad_type for
// a matrix that is not orthonormal (nothing made); PART_ERR_no_part.
int ES_create_matrix_in_part(tag_t part, const double values[9], tag_t* matrix);
// Arc in the frame of a matrix entity. Codes: 0; RM_ERR_not_entity or
// RM_ERR_bad_type for a tag that is no matrix, RM_ERR_bad_type for a radius
// not above 0 or angles with end not above start.
int ES_create_arc_in_part(tag_t part, const double arc[6], tag_t matrix, tag_t* entity);
int ES_create_arc_in_part_condemn(tag_t part, const double arc[6], tag_t matrix, tag_t* entity);
// The six arc values. Codes: 0; RM_ERR_not_entity; RM_ERR_bad_type.
int ES_ask_data_of_arc(tag_t arc, double values[6]);
// Rewrites an arc (logged). Codes as ES_create_arc_in_part.
int ES_edit_arc(tag_t arc, const double values[6], const double matrix[9]);

// Entity of a subclass of RM_displayable_entity with its data (the
// entity's number layout by type). Codes as RM_create_entity_of_class.
int ES_create_entity_of_class(int class_id, tag_t part, int type, const double* data, int count, tag_t* entity);
// The numbers of an entity, in a caller-freed (SM_free) array; null when
// it has none. Codes: 0; RM_ERR_not_entity.
int ES_ask_entity_data(tag_t entity, int* count, double** data);
// Replaces the numbers (logged) and logs the entity as changed. Codes: 0; RM_ERR_not_entity.
int ES_edit_entity_data(tag_t entity, const double* data, int count);

}  // extern "C"
