#pragma once
// Entity services: point, line, plane, coordinate-system and solid entities,
// their geometry and their display attributes (kept as given).
//
// Data layouts: point x y z; line start and end; plane origin then the matrix
// rows X, Y, Z (Z the normal); coordinate system the same; solid entity none
// (its kernel tag), or a body entity's form once set.

#include "document/rm.h"

extern "C" {

// Creation in the work part or in a given part. Codes: 0 with *entity set;
// PART_ERR_no_part; RM_ERR_bad_type for a matrix whose rows are not orthonormal.
int ES_create_point(const double point[3], tag_t* entity);
int ES_create_point_in_part(tag_t part, const double point[3], tag_t* entity);
int ES_create_point_condemned(const double point[3], tag_t* entity);
int ES_create_point_in_part_condemn(tag_t part, const double point[3], tag_t* entity);
int ES_create_line_in_part(tag_t part, const double ends[6], tag_t* entity);
int ES_create_line_in_part_condemn(tag_t part, const double ends[6], tag_t* entity);
int ES_create_plane(tag_t part, const double origin[3], const double matrix[9], tag_t* entity);
int ES_create_csys(tag_t part, const double origin[3], const double matrix[9], tag_t* entity);
// Entity of a kernel body, face or edge (subtype 0, 2 or 3).
int ES_create_solid_entity(tag_t part, tag_t kernel_tag, int subtype, tag_t* entity);

// Geometry queries. Codes: 0; RM_ERR_not_entity; RM_ERR_bad_type (outputs untouched).
int ES_ask_coordinates_of_point(tag_t point, double coords[3]);
int ES_ask_coordinates_of_line(tag_t line, double ends[6]);
int ES_ask_plane_data(tag_t plane, double origin[3], double normal[3]);
int ES_ask_csys_origin(tag_t csys, double origin[3]);
int ES_ask_matrix_values_of_entity(tag_t entity, double matrix[9]);
// Geometry writes, same codes; the entity is logged as changed.
int ES_edit_point(tag_t point, const double coords[3]);
int ES_edit_line(tag_t line, const double ends[6]);

int ES_ask_entity_type(tag_t entity);  // as RM_ask_entity_type
// Entities of a type in the part: *entity 0 starts, the next one comes back, 0 ends.
int ES_cycle_entities_by_type(tag_t part, int type, tag_t* entity);

// Kernel tag of a solid entity; 0 for anything else.
tag_t ES_solid_ask_kernvex_tag(tag_t entity);
// Gives a solid entity another kernel entity (a rebuilt body), logged.
// Codes: 0; RM_ERR_not_entity; RM_ERR_bad_type for an entity that is not solid.
int ES_solid_set_kernvex_tag(tag_t entity, tag_t kernel_tag);
// The form of a body entity: 1 solid, 2 sheet (logged). Codes: 0;
// RM_ERR_not_entity; RM_ERR_bad_type for another entity or form. The ask
// answers the form set, 0 for none.
int es_solid_set_entity_form(tag_t entity, int form);
int es_solid_ask_entity_form(tag_t entity);
logical ES_solid_is_a_face(tag_t entity);
logical ES_solid_is_a_body(tag_t entity);
logical ES_solid_is_an_edge(tag_t entity);

// Display attributes, kept as given. Writes answer 0 or RM_ERR_not_entity;
// reads leave outputs untouched for a non-entity.
int ES_write_color(tag_t entity, int color);
int ES_write_font(tag_t entity, int font);
int ES_write_width(tag_t entity, int width);
int ES_write_blank_status(tag_t entity, logical blanked);
int ES_set_layer(tag_t entity, int layer);
int ES_write_shaded(tag_t entity, logical shaded);
logical ES_ask_shaded(tag_t entity);  // false for a non-entity
int ES_set_object_color(tag_t entity, int color);
// Negative values leave that attribute as it is.
int ES_change_color_font_width(tag_t entity, int color, int font, int width);
int ES_ask_entity_color(tag_t entity, int* color);
int ES_ask_line_width(tag_t entity, int* width);
int ES_ask_entity_layer(tag_t entity, int* layer);
int ES_ask_display_atts(tag_t entity, int* color, int* font, int* width);
logical ES_is_blanked(tag_t entity);
int ES_edit_att_display_location(tag_t entity, const double point[3]);
// Codes: 0; RM_ERR_not_entity; RM_ERR_bad_type when no location was set.
int ES_read_att_display_location(tag_t entity, double point[3]);
// View dependence: the views (of the display) an entity is dependent in, and
// whether it is marked view-dependent. Stored with the entity once set
// (logged writes). The view list is an SM_alloc'ed array the caller frees
// (null when empty). Codes: 0; RM_ERR_not_entity (outputs 0, nothing written).
int ES_VDG_ask_all_views(tag_t entity, int* count, tag_t** views);
logical ES_VDG_is_dependent_in_view(tag_t entity, tag_t view);  // false for a non-entity
// Adds the view to the entity's views (once). Codes: 0; RM_ERR_not_entity.
int ES_VDG_make_dependent(tag_t entity, tag_t view);
int ES_set_view_dependent(tag_t entity, logical dependent);  // 0; RM_ERR_not_entity
logical ES_is_view_dependent(tag_t entity);                   // false until set
// Copies display attributes, display location, sleep and condemned states from source to target.
int ES_cache_entity_attributes(tag_t source, tag_t target, logical flag);

// Creation defaults per object type (9 curve, 257 datum coordinate system);
// colour 1, font 1, width 0 until set.
void ES_ask_creation_display_data(tag_t part, int object_type, int subtype, int reserved, int* color, int* font,
                                  int* width);
void ES_set_creation_display_data(int object_type, int color, int font, int width);

// Post-creation step of a new datum or curve entity: an entity waiting for it
// (RM_entity_state_needs_post_creation) becomes an ordinary entity (state 0).
void es0131(tag_t entity);

}  // extern "C"

// --- frames of entities as matrix records, attribute records ---------------
extern "C" {

// The matrix record of an entity with a frame (a coordinate system, plane or
// datum plane): the entity itself stands for it. Codes: 0 with *matrix set;
// RM_ERR_not_entity; RM_ERR_bad_type for an entity without a frame.
int ES_ask_matrix_tag_of_entity(tag_t entity, tag_t* matrix);
// The nine values of a matrix record, rows X, Y, Z. Codes as above.
int ES_ask_data_of_matrix(tag_t matrix, double values[9]);
int ES_ask_elements_of_matrix(tag_t matrix, double values[9]);

// Attribute record of a point or a conic: a word of flag bits (on a conic,
// bit 0 is its conic preference) and reserved words, kept as written.
typedef struct ES_APATT_record_s {
  unsigned int bits;
  unsigned int reserved[3];
} ES_APATT_record_t;
static_assert(sizeof(ES_APATT_record_t) == 16 && alignof(ES_APATT_record_t) == 4,
              "an attribute record is four 32-bit words");

enum { ES_ERR_bad_record = 1400012 };  // null record, index outside the records or bit outside 0 to 31

// Attribute records of points (type 2) and conics (type 6), in the order
// written, stored with the entity (logged writes, saved with it). The count
// is 0 for a non-entity or an entity of another type.
int ES_count_APATTRecord(tag_t entity);
// Copies record `index` (from 0) to *record. Codes: 0; RM_ERR_not_entity;
// RM_ERR_bad_type for another type; ES_ERR_bad_record (record untouched).
int ES_read_APATTRecord(tag_t entity, int index, void* record);
// Appends a copy of *record. Codes as the read (nothing written).
int ES_write_APATTRecord(tag_t entity, const void* record);
// Sets (on) or clears a bit of the first record, made all zero when there is
// none. Codes as the read (nothing written).
int ES_set_bit_APATTRecord(tag_t entity, int bit, logical on);

// Moves point entities by a rigid block (the three rows of the linear part,
// then the translation). Codes: 0; RM_ERR_not_entity or RM_ERR_bad_type when
// any tag is no point (none moved).
int em202(int count, const tag_t* points, const double block[12]);
// Moves coordinate system entities (type 45) by a packed transform (the 3x3
// linear part row by row, the translation, a scale of the linear part): the
// origin moves, the axes turn and stay unit. Codes: 0; RM_ERR_not_entity or
// RM_ERR_bad_type when any tag is no coordinate system (none moved).
int em245(int count, const tag_t* entities, const double transform[16]);

// Moves a point entity (part units): ES_edit_point under the geometry name.
int POINT_set_coordinates(tag_t point, const double coords[3]);
}
