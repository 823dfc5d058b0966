#pragma once
// Smart objects: entities whose geometry is recomputed from a definition (an
// owned parameter object) and its parents. The definition classes belong to
// their own library; they register what evaluating, transforming and asking
// parents means for them, found along the class chain.

#include "document/rm.h"
#include "foundry/containers.h"
#include "foundry/om.h"

extern "C" {

enum SO_update_option_t {
  SO_update_within_modeling = 1,
  SO_update_after_modeling = 2,
  SO_update_before_modeling = 3,
};

typedef struct SO_class_methods_s {
  // Recomputes the smart object's geometry from its definition; 0 or a code. Required.
  int (*evaluate)(tag_t so, OM_object_t* parms);
  // Parents of the given kind, in an SM_alloc'ed array the caller frees; may be null (no parents).
  int (*ask_parents)(tag_t so, OM_object_t* parms, int kind, int* count, tag_t** parents);
  // Applies a 4x4 row-major motion to the definition's free data; may be null (nothing to move).
  int (*transform)(tag_t so, OM_object_t* parms, const double matrix[16]);
  // Parent status bits, 4 when the parents are fine; may be null (4).
  int (*ask_parent_status)(tag_t so, OM_object_t* parms);
} SO_class_methods_t;

enum SO_error_e {
  SO_ERR_not_so = 1500001,     // not a smart object (no definition)
  SO_ERR_bad_class = 1500002,  // definition class without registered methods
};

// Registers (or replaces) the methods of a definition class. Codes: 0; SO_ERR_bad_class.
int SO_register_parms_class(int class_id, const SO_class_methods_t* methods);
// How a definition class puts new_parent where it holds old_parent (logged),
// found along the class chain. Codes: 0; SO_ERR_bad_class for class 0 or no function.
typedef int (*SO_replace_parent_fn_t)(tag_t so, OM_object_t* parms, tag_t old_parent, tag_t new_parent);
int SO_register_replace_parent(int class_id, SO_replace_parent_fn_t replace);

// New smart object in the work part: a displayable entity of the type owning
// parms (a sub-object made for it), evaluated once. Codes: 0 with *so set; the
// evaluation's code (nothing created); PART_ERR_no_part; SO_ERR_bad_class.
int SO_create(int type, int subtype, OM_object_t* parms, int update_option, tag_t* so);

logical SO_is_so(tag_t tag);  // live entity with a definition
logical SO_is_subclass(tag_t tag, int class_id);  // definition of the class or a subclass
logical SO_IsSoInternal(tag_t so);
logical SO_is_an_ip_so(tag_t so, logical flag);  // no inter-part objects here: false
void SO_set_internal(tag_t so, logical internal);

OM_object_t* SO_ask_parms(tag_t so);  // null for a plain entity
// Gives the entity a definition (null detaches it; the old one is deleted).
void SO_set_parms(tag_t so, OM_object_t* parms);
// The old smart object takes a copy of the new one's definition and keeps its
// tag; the new one is logged for deletion. Codes: 0; SO_ERR_not_so; RM_ERR_not_entity.
int SO_replace_parms(tag_t old_so, tag_t new_so);
// Drops the definition: the geometry stays and the entity becomes dumb. Codes: 0; SO_ERR_not_so.
int SO_delete_parms(tag_t so);

// Parents of a kind (kinds pass through to the definition). Codes: 0; SO_ERR_not_so.
int SO_ask_parent_tags(tag_t so, int kind, int* count, tag_t** parents);
int SO_ask_parent_status(tag_t so);  // 4 fine; 0 for a non-smart object
// The parents of a kind into the tag set, in the definition's order. Codes:
// 0; SO_ERR_not_so. (SO_ask_parents_1, which leaves the asking feature
// record out, is the feature core's: featurebase/so_parents.h.)
int SO_ask_parents(tag_t so, int kind, Vorn::OM::Set* parents);
// Puts new_parent in old_parent's place in the definition and re-evaluates.
// Codes: 0; SO_ERR_not_so; SO_ERR_bad_class when the class replaces no parent.
int SO_replace_parents(tag_t so, tag_t old_parent, tag_t new_parent, int flag);

// Evaluates now; the code is kept as the update error code. Codes: 0; SO_ERR_not_so; the evaluation's code.
int SO_evaluate(tag_t so);
int SO_update(tag_t so, logical flag);
int SO_transform(tag_t so, const double matrix[16]);
int SO_transform_forced(tag_t so, const double matrix[16]);
int SO_ask_update_error_code(tag_t so);
int SO_ask_update_error_code_recursively(tag_t so);

int SO_ask_update_option(tag_t so);  // 0 for a non-smart object
void SO_set_update_option(tag_t so, int option);
void SO_set_visibility_option(tag_t so, int option);
int SO_ask_visibility_option(tag_t so);  // recorded value, 0 until set

}  // extern "C"
