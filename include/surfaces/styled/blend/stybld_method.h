#pragma once
// The styled blend in the feature core: registration, creation and editing
// from a filled working record, the update and body callbacks, labelling,
// and the callbacks that list, check, copy, repair and delete the feature.

#include "brenfold_export.h"
#include "foundry/om.h"
#include "surfaces/styled/blend/stybld_data.h"

namespace Vorn {
class FEATURE_RECORD;
class CMCP_closure;
class OM_tag_map;
class EXP_expression;
class SC_collector;
namespace OM {
class Set;
struct OM_check_control_s;
}  // namespace OM
}  // namespace Vorn
class CMCP_parent_select_c;

extern "C" {

BRENFOLD_API void STYBLD_init_method(void);
// A new feature of the record's tangent method, applied and updated; on
// failure the part is as it was and data->frec is cleared.
BRENFOLD_API int STYBLD_create_frec(STYBLD_data_s* data);
// The record written into data->frec's parameters, the feature queued for update.
BRENFOLD_API int STYBLD_edit_frec(STYBLD_data_s* data);
// Face labels {frec, 1..n}; with label_edges the laminar edges get a side code too.
BRENFOLD_API void STYBLD_LabelBody(int body, Vorn::FEATURE_RECORD* frec, bool label_edges);

// Tools of a trim-0 blend: the bodies of the wall faces besides the one of
// wall 1's first face (and those the feature joined into its body already);
// tools no longer among them are released and their features queued for
// update. Another trim releases every tool.
BRENFOLD_API void STYBLD__update_tools(Vorn::FEATURE_RECORD* frec);
BRENFOLD_API int STYBLD_apply(Vorn::FEATURE_RECORD* frec, int mode, int option, int unused, Vorn::OM::Set* set);
BRENFOLD_API int STYBLD_create_body(Vorn::FEATURE_RECORD* frec, int mode, int* body);
BRENFOLD_API int STYBLD_ask_name(Vorn::FEATURE_RECORD* frec, char** name);
BRENFOLD_API int STYBLD_ask_feature_parents(Vorn::FEATURE_RECORD* frec, int mode, Vorn::OM::Set* dependence);
BRENFOLD_API int STYBLD_ask_exps(Vorn::FEATURE_RECORD* frec, Vorn::EXP_expression*** exps, char*** labels,
                                 int* count);
BRENFOLD_API int STYBLD_delete_feature_parms(Vorn::FEATURE_RECORD* frec);
BRENFOLD_API int STYBLD_delete_links(Vorn::FEATURE_RECORD* frec, bool commit, Vorn::OM::Set* delete_objects);
BRENFOLD_API int STYBLD_rm_unused_feature_refs(Vorn::FEATURE_RECORD* frec, Vorn::OM::Set* unused);
BRENFOLD_API int STYBLD_check(Vorn::FEATURE_RECORD* frec, Vorn::OM::OM_check_control_s* control);
// Parts of version 39 and below: face-list collectors of the walls' face
// references (wall 2 none when it is one datum plane) become the tangent
// collections, unless wall 1 has one already. Codes: 0; a code when a
// collector cannot be made (nothing changed).
BRENFOLD_API int STYBLD_part_convert(Vorn::FEATURE_RECORD* frec, int version);
BRENFOLD_API int STYBLD_copy_frec(Vorn::FEATURE_RECORD* source, Vorn::CMCP_closure* closure,
                                  Vorn::FEATURE_RECORD* copy);
BRENFOLD_API int STYBLD_replace_parents(Vorn::FEATURE_RECORD* frec, Vorn::OM_tag_map* map);
BRENFOLD_API int STYBLD_ask_body_parents(Vorn::FEATURE_RECORD* frec, Vorn::OM::Set* parents);
// Appends the labelled parents to the caller's array: the face chains (the
// collectors, or wall 2's one modeller entity), the option's sections, the
// spine and the edges of the adjacent blends. Before version 60 the base
// class answers. 0, or the profile service's code (the array then freed).
BRENFOLD_API int STYBLD_ask_ui_parents(Vorn::FEATURE_RECORD* frec, CMCP_parent_select_c** parents, int* count);
// The wall face references of a collector attribute replaced by the objects of the tags.
BRENFOLD_API int STYBLD_populate_from_collectors(Vorn::FEATURE_RECORD* frec, Vorn::SC_collector* collector,
                                                 Vorn::OM::AttributeId attribute, Vorn::OM::Object* object, int count,
                                                 unsigned int* tags, int count2, unsigned int* tags2);
BRENFOLD_API int STYBLD_delete_with_parent(Vorn::FEATURE_RECORD* frec, Vorn::OM::Set* deleted, bool flag, bool* out);
// Dialog helpers: one profile of the option object cleared (0 and 1 the
// tangent curves, 2 the project curve, 3 the center curve, where the option
// has them); the stored laws detached from the shape and tube transitions.
BRENFOLD_API void STYBLD_reset_feature_profile(STYBLD_data_s* data, int which);
// Unless the option object already is of the dialog's tangent method, the
// given section builders (0: none) leave the object's matching profiles:
// center from the center curve, project from the project curve, tangent1 and
// tangent2 from the tangent curves, spine from the spine.
BRENFOLD_API void STYBLD_unlink_section_from_CM_profile(STYBLD_data_s* data, tag_t center, tag_t project,
                                                        tag_t tangent1, tag_t tangent2, tag_t spine);
BRENFOLD_API void STYBLD_delete_dynamic_law_parms(STYBLD_data_s* data);
// Whether the feature was just turned into an unparametrised one (its next
// body creation runs with update mode 2).
BRENFOLD_API bool STYBLD_is_converted_to_brep(Vorn::FEATURE_RECORD* frec);

}  // extern "C"
