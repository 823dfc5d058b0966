#pragma once
// Attributes of kernel entities, and body copies that track their faces.
// Same conventions as vx.h.
//
// Definitions are found by name; an attribute hangs on one owner and holds
// integer fields. Handles of definitions and attributes are not entity tags.
// The store is the kernel's own: an attribute of an owner that is gone is
// never answered again. Copies made by VX_ENTITY_copy_2 carry the
// attributes of the source faces to their copies.

#include "vxengine/vx_types.h"

extern "C" {

enum {
  VX_ATTDEF_class_simple_c = 5801,  // the one definition class
  VX_ATTRIB_field_int_c = 5901,     // an integer field
};

typedef struct VX_ATTDEF_sf_s {
  const char* name;
  int attdef_class;        // VX_ATTDEF_class_simple_c
  int n_owner_classes;     // classes an attribute may hang on (VX_CLASS_face, VX_CLASS_edge, ...)
  const int* owner_classes;
  int n_fields;
  const int* field_types;  // VX_ATTRIB_field_int_c
} VX_ATTDEF_sf_s;

// The definition of the name in *attdef, 0 when there is none (code 0).
int VX_ATTDEF_find(const char* name, int* attdef);
// A new definition. VX_ERROR_bad_value for a null or empty name, a name
// already defined, no owner class or a field type other than an integer.
int VX_ATTDEF_create(const VX_ATTDEF_sf_s* sf, int* attdef);
// A new attribute of the definition on the owner, its fields empty.
// VX_ERROR_wrong_class for an owner of a class the definition does not take.
int VX_ATTRIB_create_empty(int owner, int attdef, int* attrib);
// Sets the integer field (0-based) to the n values.
int VX_ATTRIB_set_ints(int attrib, int field, int n, const int* values);
// The values of the integer field: *values a caller-freed array (VX_MEMORY_free).
int VX_ATTRIB_ask_ints(int attrib, int field, int* n, int** values);
// The attributes of the definition on the entity, in creation order
// (caller-freed); count 0 when none.
int VX_ENTITY_ask_attribs(int entity, int attdef, int* n, int** attribs);
// Removes the entity's attributes of the definition (none: nothing to do).
int VX_ENTITY_delete_attribs(int entity, int attdef);
// The entity's first attribute of the definition in *attrib, 0 when it has
// none (code 0).
int VX_ENTITY_ask_first_attrib(int entity, int attdef, int* attrib);

typedef struct VX_ENTITY_copy_2_o_s {
  int o_t_version;     // 1
  logical tracking;    // fill the tracking records
  int tracked_class;   // VX_CLASS_face: one record per face
} VX_ENTITY_copy_2_o_s;
#define VX_ENTITY_copy_2_o_m { 1, false, VX_CLASS_face }

// Copies of the n bodies into copies[0..n-1], as VX_ENTITY_copy makes them,
// with the source faces' attributes on their copies. With tracking asked,
// one record of type derive per face: the source face as original, its copy
// as product (release with VX_ENTITY_track_r_f). VX_ERROR_wrong_class for an
// entity that is no body.
int VX_ENTITY_copy_2(int n, const int* entities, const VX_ENTITY_copy_2_o_s* options, int* copies,
                     VX_TOPOL_track_r_s* tracking);
// Releases copy tracking records; a zero-filled record is accepted.
void VX_ENTITY_track_r_f(VX_TOPOL_track_r_s* tracking);

// Groups: sets of the faces, edges and vertices of one body (the host's
// feature tags). A group is an entity of class VX_CLASS_group owned by its
// body: journaled like the body (a mark's goto takes it back), deleted with
// the body, handed to the surviving body when bodies are sewn into one.
// Members follow the body's changes: a split member is followed by every
// piece, a modified one by its product, and a member the body loses leaves.
// A part file stores a group its objects name, with its body: members and
// key as they are. The key is the caller's integer (the host keeps its
// feature record's tag there, and sets it again when the record is read).
//
// A new empty group of the body. VX_ERROR_wrong_class for an owner that is
// no body.
int VX_GROUP_create(int owner, int key, int* group);
// Adds the entities (faces, edges or vertices of the group's body; one
// already a member is not added again). VX_ERROR_wrong_class for another
// class or a group that is none; VX_ERROR_bad_value for an entity of
// another body.
int VX_GROUP_add_entities(int group, int n, const int* entities);
// The members, in the order they joined (caller-freed; n 0 when none).
int VX_GROUP_ask_entities(int group, int* n, int** entities);
// Adds members taken from another group: the live faces, edges and vertices
// of the group's body among them; the rest are passed over.
int VX_GROUP_merge_entities(int group, int n, const int* entities);
// The groups of a body, or of every body in a partition, ascending
// (caller-freed). VX_ERROR_wrong_class for another entity.
int VX_PART_ask_groups(int owner, int* n, int** groups);
// The group's key, and the live groups of a key, ascending (caller-freed).
int VX_GROUP_ask_key(int group, int* key);
int VX_GROUP_find_by_key(int key, int* n, int** groups);
// Gives the group another key (journaled).
int VX_GROUP_set_key(int group, int key);

}  // extern "C"
