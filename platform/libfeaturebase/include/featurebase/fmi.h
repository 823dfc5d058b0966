#pragma once
// Feature method table: per-class callbacks (FMI_set_) and feature attributes
// (FMA_set_), keyed by class identifier.
//
// Lookup walks up the object-manager class hierarchy from the class asked
// for to the nearest class that registered the method; a class that nobody
// registered for gets the feature core's generic behaviour. Registration is
// accepted for any class identifier at any time, known to the object manager
// or not, and the last registration wins. Callbacks return 0 or an error
// code, which the invoke functions pass on unchanged.

#include "featurebase/types.h"

extern "C" {

typedef int (*FMI_apply_feature_f)(Vorn::FEATURE_RECORD* record, int mode, int arg2, int arg3, Vorn::OM::Set* set);
typedef int (*FMI_create_body_f)(Vorn::FEATURE_RECORD* record, int mode, int* body);
typedef int (*FMI_delete_f)(Vorn::FEATURE_RECORD* record);
typedef int (*FMI_process_delete_links_f)(Vorn::FEATURE_RECORD* record, bool deleting, Vorn::OM::Set* deleted);
typedef int (*FMI_copy_f)(Vorn::FEATURE_RECORD* source, Vorn::CMCP_closure* closure, Vorn::FEATURE_RECORD* copy);
typedef int (*FMI_derive_f)(Vorn::FEATURE_RECORD* source, Vorn::FEATURE_RECORD* derived, Vorn::CMCP_closure* closure);
typedef int (*FMI_part_convert_f)(Vorn::FEATURE_RECORD* record, int version);
// Matrix: 4x4 row-major, translation in the fourth column.
typedef int (*FMI_transform_geometry_f)(bool flag, Vorn::FEATURE_RECORD* record, double matrix[16]);
typedef int (*FMI_ask_rm_children_f)(Vorn::FEATURE_RECORD* record, Vorn::OM::Set** children);
typedef int (*FMI_ui_parents_f)(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count);
typedef int (*FMI_fix_corruption_f)(Vorn::FEATURE_RECORD* record);
typedef int (*FMI_ask_exps_f)(Vorn::FEATURE_RECORD* record, Vorn::EXP_expression*** exps, char*** names, int* count);
typedef int (*FMI_ask_point_f)(Vorn::FEATURE_RECORD* record, double point[3]);
typedef int (*FMI_ask_direction_f)(Vorn::FEATURE_RECORD* record, double direction[3], int* flag);
typedef int (*FMI_ask_name_f)(Vorn::FEATURE_RECORD* record, char** name);
typedef int (*FMI_ask_parents_f)(Vorn::FEATURE_RECORD* record, int mode, Vorn::OM::Set* parents);
typedef int (*FMI_highlight_f)(Vorn::FEATURE_RECORD* record, bool on);
typedef int (*FMI_check_f)(Vorn::FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control);
typedef int (*FMI_inquire_f)(Vorn::FEATURE_RECORD* record, unsigned int what, INQUIRE_PARAMETERS* parameters,
                             int* out);
typedef int (*FMI_do_edit_dialog_f)(Vorn::FEATURE_RECORD* record, int* out);
typedef int (*FMI_post_load_f)(Vorn::FEATURE_RECORD* record, int arg);
typedef int (*FMI_replace_parents_f)(Vorn::FEATURE_RECORD* record, Vorn::OM_tag_map* map);
typedef int (*FMI_rm_unused_refs_f)(Vorn::FEATURE_RECORD* record, Vorn::OM::Set* set);
typedef int (*FMI_ask_body_parents_f)(Vorn::FEATURE_RECORD* record, Vorn::OM::Set* bodies);
typedef int (*FMI_ask_labeling_entites_f)(Vorn::FEATURE_RECORD* record, int* count, unsigned int** entities,
                                          Vorn::OM::Set*** sets);
typedef int (*FMI_delete_with_parent_f)(Vorn::FEATURE_RECORD* record, Vorn::OM::Set* set, bool flag, bool* remove);
typedef int (*FMI_populate_parms_from_sc_f)(Vorn::FEATURE_RECORD* record, Vorn::SC_collector* collector,
                                            Vorn::OM::AttributeId attribute, Vorn::OM::Object* object, int count1,
                                            unsigned int* tags1, int count2, unsigned int* tags2);
typedef int (*FMI_ask_imp_collector_entity_f)(Vorn::FEATURE_RECORD* record, tag_t collector, tag_t* face,
                                              double point[3], double direction[3]);
typedef int (*FMI_log_rm_dependencies_f)(Vorn::FEATURE_RECORD* record);
typedef bool (*FMI_should_rollback_to_previous_state_f)(Vorn::FEATURE_RECORD* record);
typedef int (*FMI_create_dimensions_f)(Vorn::FEATURE_RECORD* record);

void FMI_set_apply_feature(int classId, FMI_apply_feature_f callback);
void FMI_set_create_body(int classId, FMI_create_body_f callback);
void FMI_set_delete(int classId, FMI_delete_f callback);
void FMI_set_process_delete_links(int classId, FMI_process_delete_links_f callback);
void FMI_set_copy(int classId, FMI_copy_f callback);
void FMI_set_derive(int classId, FMI_derive_f callback);
void FMI_set_part_convert(int classId, FMI_part_convert_f callback);
void FMI_set_transform_geometry(int classId, FMI_transform_geometry_f callback);
void FMI_set_ask_rm_children(int classId, FMI_ask_rm_children_f callback);
void FMI_set_ui_parents(int classId, FMI_ui_parents_f callback);
void FMI_set_fix_corruption(int classId, FMI_fix_corruption_f callback);
void FMI_set_ask_exps(int classId, FMI_ask_exps_f callback);
void FMI_set_ask_point(int classId, FMI_ask_point_f callback);
void FMI_set_ask_direction(int classId, FMI_ask_direction_f callback);
void FMI_set_ask_name(int classId, FMI_ask_name_f callback);
void FMI_set_ask_parents(int classId, FMI_ask_parents_f callback);
void FMI_set_highlight(int classId, FMI_highlight_f callback);
void FMI_set_check(int classId, FMI_check_f callback);
void FMI_set_inquire(int classId, FMI_inquire_f callback);
void FMI_set_do_edit_dialog(int classId, FMI_do_edit_dialog_f callback);
void FMI_set_post_load(int classId, FMI_post_load_f callback);
void FMI_set_replace_parents(int classId, FMI_replace_parents_f callback);
void FMI_set_rm_unused_refs(int classId, FMI_rm_unused_refs_f callback);
void FMI_set_ask_body_parents(int classId, FMI_ask_body_parents_f callback);
void FMI_set_ask_labeling_entites(int classId, FMI_ask_labeling_entites_f callback);
void FMI_set_delete_with_parent(int classId, FMI_delete_with_parent_f callback);
void FMI_set_populate_parms_from_sc(int classId, FMI_populate_parms_from_sc_f callback);
void FMI_set_ask_imp_collector_entity(int classId, FMI_ask_imp_collector_entity_f callback);
void FMI_set_log_rm_dependencies(int classId, FMI_log_rm_dependencies_f callback);
void FMI_set_should_rollback_to_previous_state(int classId, FMI_should_rollback_to_previous_state_f callback);
void FMI_set_create_dimensions(int classId, FMI_create_dimensions_f callback);

// Feature attributes: plain per-class flags, inherited like the methods.
void FMA_set_without_kv_tag(int classId, bool value);
void FMA_set_apply_when_suppressed(int classId, bool value);
void FMA_set_can_be_moved(int classId, bool value);
void FMA_set_use_new_recreate(int classId, bool value);
void FMA_set_can_be_suppressed(int classId, bool value);
void FMA_set_can_be_reordered(int classId, bool value);
void FMA_set_can_be_inquired(int classId, bool value);
void FMA_set_can_be_copied(int classId, bool value);
void FMA_set_can_be_converted(int classId, bool value);
void FMA_set_can_be_instanced(int classId, bool value);
void FMA_set_can_remove_unused_refs(int classId, bool value);
void FMA_set_update_on_wb_delete(int classId, bool value);
void FMA_set_mbf(int classId, bool value);

// Dispatch. The plain forms go by the class of the record's parameter object,
// the _as_class forms start the walk at the given class. Without a registered
// method on the way the generic behaviour runs: copy and derive copy the
// parameters through the closure, parents lists the referenced objects,
// delete links claims the record when a referenced object is being deleted,
// replace parents maps referenced tags, UI parents gives one entry per
// referenced object; the others leave outputs empty and return 0.
// Apply and create-body of the record's class; without a registered method
// nothing happens and the answer is 0 (create-body: *body 0).
int FMI_invoke_apply_feature(Vorn::FEATURE_RECORD* record, int mode, int arg2, int arg3, Vorn::OM::Set* set);
int FMI_invoke_create_body(Vorn::FEATURE_RECORD* record, int mode, int* body);
// Whether a create-body callback is registered for the record's parameter
// class (or a base of it).
logical FMI_has_create_body(Vorn::FEATURE_RECORD* record);
// The record's class (or a base) set the attribute true.
logical FMA_without_kv_tag(Vorn::FEATURE_RECORD* record);
logical FMA_apply_when_suppressed(Vorn::FEATURE_RECORD* record);
int FMI_invoke_ask_name(Vorn::FEATURE_RECORD* record, char** name);
int FMI_invoke_ask_parents(Vorn::FEATURE_RECORD* record, int mode, Vorn::OM::Set* parents);
int FMI_invoke_ask_parents_as_class(Vorn::FEATURE_RECORD* record, int classId, int mode, Vorn::OM::Set* parents);
// The bodies the record's feature builds on, as its class names them (face
// references, say); without a callback the set stays as it is and the answer is 0.
int FMI_invoke_ask_body_parents(Vorn::FEATURE_RECORD* record, Vorn::OM::Set* parents);
int FMI_invoke_ask_point(Vorn::FEATURE_RECORD* record, double point[3]);
int FMI_invoke_ask_rm_children(Vorn::FEATURE_RECORD* record, Vorn::OM::Set** children);
int FMI_invoke_ask_exps_as_class(Vorn::FEATURE_RECORD* record, int classId, Vorn::EXP_expression*** exps,
                                 char*** names, int* count);
int FMI_invoke_check(Vorn::FEATURE_RECORD* record, Vorn::OM::OM_check_control_s* control);
int FMI_invoke_copy_as_class(Vorn::FEATURE_RECORD* source, int classId, Vorn::CMCP_closure* closure,
                             Vorn::FEATURE_RECORD* copy);
int FMI_invoke_delete(Vorn::FEATURE_RECORD* record);
int FMI_invoke_delete_as_class(Vorn::FEATURE_RECORD* record, int classId);
int FMI_invoke_derive_as_class(Vorn::FEATURE_RECORD* source, int classId, Vorn::FEATURE_RECORD* derived,
                               Vorn::CMCP_closure* closure);
int FMI_invoke_highlight(Vorn::FEATURE_RECORD* record, bool on);
int FMI_invoke_highlight_as_class(Vorn::FEATURE_RECORD* record, int classId, bool on);
int FMI_invoke_part_convert(Vorn::FEATURE_RECORD* record, int version);
// The family's post-load method (run for every record of a part file read,
// in history order, once the whole file is built); 0 without one.
int FMI_invoke_post_load(Vorn::FEATURE_RECORD* record, int version);
// The family's repair of a corrupt record; 0 without one.
int FMI_invoke_fix_corruption(Vorn::FEATURE_RECORD* record);
int FMI_invoke_process_delete_links(Vorn::FEATURE_RECORD* record, bool deleting, Vorn::OM::Set* deleted);
int FMI_invoke_process_delete_links_as_class(Vorn::FEATURE_RECORD* record, int classId, bool deleting,
                                             Vorn::OM::Set* deleted);
int FMI_invoke_replace_parents_as_class(Vorn::FEATURE_RECORD* record, int classId, Vorn::OM_tag_map* map);
int FMI_invoke_rm_unused_refs_as_class(Vorn::FEATURE_RECORD* record, int classId, Vorn::OM::Set* set);
int FMI_invoke_transform_geometry(bool flag, Vorn::FEATURE_RECORD* record, double matrix[16]);
int FMI_invoke_ui_parents(Vorn::FEATURE_RECORD* record, CMCP_parent_select_c** parents, int* count);
int FMI_invoke_ui_parents_as_class(Vorn::FEATURE_RECORD* record, int classId, CMCP_parent_select_c** parents,
                                   int* count);
}
